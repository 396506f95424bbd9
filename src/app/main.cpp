// dolphin-park: init, run the loop, close.
#include <cstdio>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

int main(int argc, char** argv) {
    auto parsed = dp::app::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const dp::app::Options& options = *parsed.options;

    if (!dp::Log::SetFile((options.dataDir / "dolphin-park.log").string())) {
        std::fprintf(stderr, "dolphin-park: cannot write the log in %s\n", options.dataDir.string().c_str());
        return 2;
    }

    dp::World world;
    const float dt = options.fixedDtSeconds.value_or(1.0f / 60.0f);
    long frame = 0;
    for (;;) {
        if (options.frames && frame >= *options.frames) break;
        if (options.seconds && world.GetTime().RealTimeSeconds() + 1e-9 >= *options.seconds) break;
        if (!options.frames && !options.seconds && !options.headless) break;  // the window comes later
        world.RunFrame(dt);
        ++frame;
        if (world.QuitRequested()) break;
    }
    dp::Log::CloseFile();
    return 0;
}
