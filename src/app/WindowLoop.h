#pragma once
// The desktop driver of the game in a window (WindowGame.h): steps it until it is done,
// pacing the steps with the frame cap (vsync is the window's own), and while the window is
// minimised waits for its events instead of spinning. With --stats it prints the run's
// figures, each frame timed as a whole loop iteration, the cap's sleep included.
// Without a display it prints one line saying so and returns 2.

#include <vector>

#include "app/Options.h"
#include "app/RunStats.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"

namespace dp::app {

int RunWindow(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
              RunStats::Clock::time_point processStart);

}  // namespace dp::app
