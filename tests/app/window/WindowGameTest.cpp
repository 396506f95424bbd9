// The game in a window stepped one frame at a time, as the desktop loop and a browser's
// main-loop callback step it, with the window's events pushed into SDL's queue.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/WindowGame.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace dp::app {
namespace {

// Opens the game in a real window and drives it by hand, pushing events into SDL's queue so that
// the next Step picks them up. The test goes through start-up, minimise, restore and quit in that
// order, and compares the frame count and game clock with their values from before the minimise. A
// failed assertion in PushWindowEvent ends only that helper, not the test that called it.
void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(WindowGame, EachStepIsOneFrameAndTheWindowsEventsReachTheGame) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "no display (scripts/test runs this under a virtual X server)";
    // The process id keeps runs at the same time apart; the removal below clears leftovers from an
    // earlier process with the same id.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dp-window-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Options options;
    options.dataDir = dir;
    options.dataRoot = std::filesystem::path(DP_TEST_SOURCE_DIR) / "data";
    options.scene = "Showroom";
    options.fixedDtSeconds = 0.02f;
    // Far more than the seven steps taken here, so Done turning true at the end comes from the
    // quit event and not from the frame limit.
    options.frames = 200;
    Settings settings;
    settings.audioEnabled = false;
    settings.vsync = false;
    settings.frameCap = 0;
    settings.msaaSamples = 0;
    settings.pauseOnFocusLoss = false;  // other windows on a shared screen take the focus
    Result<std::unique_ptr<WindowGame>> opened = WindowGame::Open(options, settings, {});
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<WindowGame> game = std::move(*opened);
    World& world = game->GetWorld();
    const RenderSystem& render = *world.GetSystem<RenderSystem>();

    for (int i = 0; i < 3; ++i) game->Step();  // the window's own start-up events go by
    EXPECT_EQ(render.FramesRendered(), 3);
    const double gameTime = world.GetTime().TimeSeconds();

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    game->Step();
    EXPECT_TRUE(game->Minimised()) << "a driver may now wait for events";
    EXPECT_TRUE(world.PausedFor(PauseReason::Minimised));
    game->Step();
    EXPECT_EQ(render.FramesRendered(), 3) << "nothing is drawn while minimised";
    EXPECT_DOUBLE_EQ(world.GetTime().TimeSeconds(), gameTime) << "no game frame runs while minimised";

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    game->Step();
    EXPECT_FALSE(game->Minimised());
    EXPECT_FALSE(world.PausedFor(PauseReason::Minimised));
    // Three start-up frames plus this one: the two minimised steps added none, and the restoring
    // step draws at once.
    EXPECT_EQ(render.FramesRendered(), 4);
    EXPECT_FALSE(game->Done());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    game->Step();
    EXPECT_TRUE(game->Done()) << "closing the window ends the run";
    EXPECT_EQ(game->Finish(), 0);
    // The game goes before its data folder does. `world` and `render` refer into it and must not
    // be used after this.
    game.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dp::app
