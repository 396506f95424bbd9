#pragma once
// The run without a window or audio device: the null renderer, the silent audio backend
// and a fixed frame time (--fixed-dt, default 1/60 s), so the same flags and inputs give
// the same frames. Shaped as the window's (WindowGame.h): a set-up, a Step that runs one
// frame, and a driver, RunHeadless, that steps until --frames/--seconds, a scripted quit or
// the game quitting. Each step first waits for SDK work under way on other threads, so
// completions land on the same frame every run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "app/Options.h"
#include "app/RunStats.h"
#include "app/ScriptedInputFile.h"
#include "app/Settings.h"
#include "base/Result.h"

namespace dp::app {

class HeadlessGame {
public:
    // Fails, with one line saying why, when the world or its start scene cannot be made.
    static Result<std::unique_ptr<HeadlessGame>> Open(const Options& options, const Settings& settings,
                                                      std::vector<ScriptAction> script);

    void Step();
    bool Done() const;
    // Writes what the run leaves behind (RunEnd.h); the process exit code.
    int Finish();

private:
    HeadlessGame(const Options& options, AppWorld app);

    const Options& options_;
    AppWorld app_;
    float dt_;
    long frames_ = 0;
    bool slowWorkReported_ = false;
};

int RunHeadless(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                RunStats::Clock::time_point processStart);

}  // namespace dp::app
