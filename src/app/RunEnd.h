#pragma once
// When a run stops and what it leaves behind, shared by the window and headless loops.

#include <string>

#include "app/Options.h"

namespace dp {
class World;
class KeyValueStore;
}  // namespace dp

namespace dp::app {

// True once --frames or --seconds is reached (frames counted by the caller).
bool RunLimitReached(const Options& options, long framesDone, double loopSeconds);
// Writes the --dump-state file if asked for. Returns the process exit code part: 0, or 2
// with one line on stderr.
int FinishRun(const Options& options, const World& world, const KeyValueStore* store);

}  // namespace dp::app
