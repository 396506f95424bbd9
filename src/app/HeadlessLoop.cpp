#include "app/HeadlessLoop.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/AppWorld.h"
#include "app/RunEnd.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"

namespace dp::app {

namespace {
// Longer than any SDK's own time-out (a remote fetch gives up after 10 s).
constexpr std::chrono::milliseconds kSdkWorkLimit{30000};
}  // namespace

int RunHeadless(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
                RunStats::Clock::time_point processStart) {
    AppWorldResult made = MakeAppWorld(options, settings, std::move(script), std::make_unique<NullRenderer>(),
                                       std::make_unique<SilentAudioBackend>());
    if (!made.app) {
        std::fprintf(stderr, "dolphin-park: %s\n", made.error.c_str());
        return 2;
    }
    AppWorld& app = *made.app;
    std::string error;
    if (!LoadStartScene(app, &error)) {
        std::fprintf(stderr, "dolphin-park: %s\n", error.c_str());
        return 2;
    }
    World& world = *app.world;
    RunStats stats(processStart);
    const float dt = options.fixedDtSeconds.value_or(1.0f / 60.0f);
    long frames = 0;
    bool slowWorkReported = false;
    while (!RunLimitReached(options, frames, world.GetTime().RealTimeSeconds())) {
        const auto begin = RunStats::Clock::now();
        // SDK work asked for in a frame lands at the start of the next one, however long its
        // thread takes, so the frames repeat exactly.
        if (!app.services.work->WaitUntilIdle(kSdkWorkLimit) && !slowWorkReported) {
            Log::Warning("SDK work is still under way after " + std::to_string(kSdkWorkLimit.count()) +
                         " ms; this run may not repeat exactly");
            slowWorkReported = true;
        }
        world.RunFrame(dt);
        ++frames;
        stats.FrameDone(begin, RunStats::Clock::now());
        if (world.QuitRequested()) break;
    }
    const int code = FinishRun(options, world, app.store.get());
    if (options.stats) std::printf("%s\n", stats.Json().c_str());
    return code;
}

}  // namespace dp::app
