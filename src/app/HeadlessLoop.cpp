/*
 * Runs the game without picture or sound, one fixed time step per frame, until a quit is requested
 * or a run limit is reached. RunHeadless opens a HeadlessGame, calls Step while Done is false, and
 * takes the exit code from Finish. Open returns a game only once its start scene is loaded, so
 * Step can run a frame straight away.
 */
#include "app/HeadlessLoop.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/ErrorLine.h"
#include "app/RunEnd.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"

namespace dp::app {

namespace {
// Longer than any SDK's own time-out (a remote fetch gives up after 10 s).
constexpr std::chrono::milliseconds kSdkWorkLimit{30000};
}  // namespace

HeadlessGame::HeadlessGame(const Options& options, AppWorld app)
    : options_(options), app_(std::move(app)), dt_(options.fixedDtSeconds.value_or(1.0f / 60.0f)) {}

Result<std::unique_ptr<HeadlessGame>> HeadlessGame::Open(const Options& options, const Settings& settings,
                                                         std::vector<ScriptAction> script) {
    Result<AppWorld> made = MakeAppWorld(options, settings, std::move(script), std::make_unique<NullRenderer>(),
                                         std::make_unique<SilentAudioBackend>());
    if (!made) return Failure{made.error()};
    if (Result<> started = LoadStartScene(*made); !started) return Failure{started.error()};
    return std::unique_ptr<HeadlessGame>(new HeadlessGame(options, std::move(*made)));
}

// The wait stands first in the condition so that it happens in every frame, also after the warning
// has been given. When it times out the frame runs all the same, and the warning is logged once
// per run.
void HeadlessGame::Step() {
    // SDK work asked for in a frame lands at the start of the next one, however long its
    // thread takes, so the frames repeat exactly.
    if (!app_.services.work->WaitUntilIdle(kSdkWorkLimit) && !slowWorkReported_) {
        Log::Warning("SDK work is still under way after " + std::to_string(kSdkWorkLimit.count()) +
                     " ms; this run may not repeat exactly");
        slowWorkReported_ = true;
    }
    // The step is the same whatever the wall time: at the default 1/60 s, 600 frames pass 10 s to
    // the world.
    app_.world->RunFrame(dt_);
    ++frames_;
}

bool HeadlessGame::Done() const {
    const World& world = *app_.world;
    // Asked before the first Step, so a quit requested during the start scene's loading ends the
    // run with no frame.
    return world.QuitRequested() || RunLimitReached(options_, frames_, world.GetTime().RealTimeSeconds());
}

int HeadlessGame::Finish() { return FinishRun(options_, *app_.world, app_.store.get()); }

int RunHeadless(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                RunStats::Clock::time_point processStart) {
    Result<std::unique_ptr<HeadlessGame>> opened = HeadlessGame::Open(options, settings, std::move(script));
    if (!opened) {
        PrintErrorLine(opened.error());
        // A game that could not be opened exits with 2, with no frame run and no stats line.
        return 2;
    }
    std::unique_ptr<HeadlessGame> game = std::move(*opened);
    RunStats stats(processStart);
    while (!game->Done()) {
        const auto begin = RunStats::Clock::now();
        // The measured time includes Step's wait for SDK work, not just the world's frame.
        game->Step();
        stats.FrameDone(begin, RunStats::Clock::now());
    }
    const int code = game->Finish();
    if (options.stats) std::printf("%s\n", stats.Json().c_str());
    return code;
}

}  // namespace dp::app
