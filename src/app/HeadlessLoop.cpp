#include "app/HeadlessLoop.h"

#include <cstdio>

#include "app/AppWorld.h"
#include "app/RunEnd.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/render/NullRenderer.h"

namespace dp::app {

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
    while (!RunLimitReached(options, frames, world.GetTime().RealTimeSeconds())) {
        const auto begin = RunStats::Clock::now();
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
