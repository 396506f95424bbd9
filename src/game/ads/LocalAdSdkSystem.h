#pragma once
// Moves the local ad and consent SDKs' clocks with the frame's real time (ads run while the
// game is paused) in frame step 1, so their timers, countdowns and deliveries follow the
// game's frames and headless runs repeat exactly. Scripted SDKs are left alone.

#include "engine/core/EngineSystem.h"

namespace dp::game {

class LocalAdSdkSystem : public EngineSystem {
public:
    SystemPhase Phase() const override { return SystemPhase::Services; }
    void OnInput(World& world) override;
};

}  // namespace dp::game
