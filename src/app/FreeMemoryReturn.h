#pragma once
// Hands the allocator's free pages back to the system after each scene load. The scene just
// left has freed its objects, bodies and build-time buffers, but the C library keeps freed
// pages resident until they are reused; scenes allocate in different sizes, so across a round
// those pages add up to megabytes that count against the game on a phone. Once a scene load,
// the game's own pause between screens, is a walk of the free lists (well under a
// millisecond here); nothing in use is touched. Does nothing where the C library has no such
// call.

#include "engine/core/EngineSystem.h"

namespace dp::app {

class FreeMemoryReturn : public EngineSystem {
public:
    SystemPhase Phase() const override { return SystemPhase::Services; }
    void OnSceneLoaded(World& world) override;
};

// Returns the free pages now; false where the C library cannot.
bool ReturnFreeMemory();

}  // namespace dp::app
