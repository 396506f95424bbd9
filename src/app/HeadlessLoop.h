#pragma once
// The run without a window or audio device: the null renderer, the silent audio backend
// and a fixed frame time (--fixed-dt, default 1/60 s), so the same flags and inputs give
// the same frames; before each frame it waits for SDK work under way on other threads, so
// completions land on the same frame every run. Runs until --frames/--seconds, a scripted quit or the game quitting.

#include <vector>

#include "app/Options.h"
#include "app/RunStats.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"

namespace dp::app {

int RunHeadless(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                RunStats::Clock::time_point processStart);

}  // namespace dp::app
