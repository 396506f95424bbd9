#pragma once
// The run in a window: GL 3.3 core (or ES 3.0 with --gles) at the settings' size,
// resizable, F11 or Alt+Enter toggling fullscreen, F1 the help overlay. Frame time is
// measured and clamped at 0.1 s (or fixed with --fixed-dt); vsync and the frame cap keep
// an idle frame from spinning a core. Losing focus and being minimised are two reasons to
// pause (World::SetPaused); nothing is drawn while minimised.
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
