/*
 * Opens the game, alternates Done and Step until the run ends, then returns Finish's exit code. A
 * failed open returns 2 before any step. The game keeps references to options and settings, so
 * both must outlive it.
 */
#include "app/WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/ErrorLine.h"
#include "app/WindowGame.h"

namespace dp::app {

int RunWindow(const Options& options, const Settings& settings, std::vector<ScriptAction> script,
              RunStats::Clock::time_point processStart) {
    Result<std::unique_ptr<WindowGame>> opened = WindowGame::Open(options, settings, std::move(script));
    if (!opened) {
        PrintErrorLine(opened.error());
        return 2;
    }
    std::unique_ptr<WindowGame> game = std::move(*opened);
    RunStats stats(processStart);
    const auto frameBudget = settings.frameCap > 0 ? std::chrono::duration<double>(1.0 / settings.frameCap)
                                                   : std::chrono::duration<double>(0.0);
    while (!game->Done()) {
        const auto begin = RunStats::Clock::now();
        // Minimised: wait for events instead of spinning, the world keeps its slow pace.
        SDL_Event event;
        // The wait takes the event off the queue, so it is pushed back for Step to poll; after 100
        // ms without one, Step runs anyway.
        if (game->Minimised() && SDL_WaitEventTimeout(&event, 100) != 0) SDL_PushEvent(&event);
        game->Step();
        if (frameBudget.count() > 0.0) {
            const auto spent = RunStats::Clock::now() - begin;
            // A cap of 50 gives a 20 ms budget, so a 12 ms iteration sleeps 8 ms.
            if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
        }
        stats.FrameDone(begin, RunStats::Clock::now());
    }
    stats.SetRenderScale(game->RenderScale());
    const int code = game->Finish();
    if (options.stats) std::printf("%s\n", stats.Json().c_str());
    return code;
}

}  // namespace dp::app
