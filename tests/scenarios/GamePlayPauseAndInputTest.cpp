// The game standing still behind the platform (the background, a full-screen ad) and the
// keys acting only through the controls on screen, in whole runs of the "GamePlay" scene.

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/FreeLookRig.h"
#include "engine/render/HudNavigation.h"
#include "engine/ui/Slider.h"
#include "game/player/DolphinMovement.h"
#include "scenarios/GamePlayRun.h"

namespace dp::test {
namespace {

// The tests play whole levels in simulated time: open a level by its index, advance by frames or
// seconds, then read the screen, the health bar or the dolphin's movement. Pauses are set on the
// world by reason, while keys go through the Input system and act by way of the controls on
// screen. The times are tied to the five-second intro and to the health drain, so changing either
// moves the moments at which these checks hold.
constexpr int kTutorial = 0;
constexpr int kDiveLevel = 4;     // three task objects
constexpr int kHoopLevel = 6;     // every control on screen from the intro's end
constexpr int kDestination = 10;  // nothing happens unless the player swims

Input& InputOf(GamePlayRun& run) { return *run.world.GetSystem<Input>(); }
// Dereferences the player and its component unchecked, so call it only after Open has set up a
// level with a player.
game::DolphinMovement& Swimmer(GamePlayRun& run) { return *run.Controller().Player->GetComponent<game::DolphinMovement>(); }
// The water surface is at 0: a dive gives negative values, a jump positive ones.
float Height(GamePlayRun& run) { return run.Controller().Player->GetTransform().Position().y; }

// The release matters as much as the press: a key left down would not count as a new press the
// next time.
void TapKey(GamePlayRun& run, Key key) {
    InputOf(run).PressKey(key);
    run.Frames(2);
    InputOf(run).ReleaseKey(key);
    run.Frames(2);
}

}  // namespace

TEST(GamePlayPause, TenSecondsInTheBackgroundPutTheFailureTenSecondsLater) {
    GamePlayRun run;
    run.Open(kDestination);
    run.Seconds(6.0);
    run.world.SetApplicationPaused(true);
    run.Seconds(10.0);
    // Read before the pause is lifted, so the value holds the 6 seconds played and none of the 10
    // in the background.
    const double gameTime = run.world.GetTime().TimeSeconds();
    run.world.SetApplicationPaused(false);
    EXPECT_NEAR(gameTime, 6.0, 0.05) << "game time stands still in the background";
    // 16 of the 34.8 seconds have gone by. The remaining 18.8 bring the time played to 6 + 18.8 =
    // 24.8 seconds, just short of the failure; the half second after that reaches 25.3 and passes
    // it.
    run.Seconds(34.8 - 16.0);
    EXPECT_FALSE(run.Visible("GameOverMenu")) << "the health drain stood still for the ten seconds";
    run.Seconds(0.5);
    EXPECT_TRUE(run.Visible("GameOverMenu"));
    // Event names count levels from one, so index 10 is reported as 11.
    EXPECT_EQ(run.LevelEvents().back(), "LevelFail_11");
}

// The reward of an ad lands after the ad has closed, however long the player looks at it.
TEST(GamePlayPause, ReviveBehindAnAdTakesEffectOnlyOnceTheAdHasClosed) {
    GamePlayRun run;
    run.Open(kDestination);
    run.Seconds(25.2);
    ASSERT_TRUE(run.Visible("GameOverMenu"));
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("RevivePlayer"));
    ASSERT_EQ(run.RewardedShows(), 1);
    run.world.SetPaused(PauseReason::FullScreenAd, true);  // the ad covers the game
    run.Frames(1);
    // The reward arrives while the game is paused, so it has to be kept until the ad closes.
    run.mediation->DeliverReward(GamePlayRun::kRewardedUnit);
    run.Seconds(5.0);
    // Focus coming and going over the ad is not a return from the background.
    run.world.SetPaused(PauseReason::FocusLost, true);
    run.Frames(2);
    // Clearing one reason must not clear the other: the full-screen ad still holds the pause,
    // which is why the game stays paused below.
    run.world.SetPaused(PauseReason::FocusLost, false);
    run.Seconds(15.0);
    EXPECT_TRUE(run.world.ApplicationPaused());
    EXPECT_TRUE(run.Visible("GameOverMenu")) << "nothing of the game runs behind the ad";
    // Still empty, although the reward was delivered twenty seconds earlier.
    EXPECT_FLOAT_EQ(run.Controller().HealthBar->Value(), 0.0f);

    run.world.SetPaused(PauseReason::FullScreenAd, false);
    run.Frames(3);
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    EXPECT_TRUE(run.Visible("Gameplay_Panel"));
    EXPECT_FLOAT_EQ(run.world.GetTime().TimeScale(), 1.0f);
    // The tolerance allows for the little health drained in the frames since the revival.
    EXPECT_NEAR(run.Controller().HealthBar->Value(), 0.5f, 0.01f);
    EXPECT_FALSE(run.Visible("cameraCanvas")) << "the menu's backdrop would cover the play controls";
    TapKey(run, Key::Space);
    EXPECT_TRUE(Swimmer(run).IsJumping()) << "the play controls answer again";
    run.Seconds(5.0);
    EXPECT_FALSE(run.Visible("GameOverMenu")) << "half health lasts ten seconds, not zero";
    // Five of the ten seconds use up half of the 0.5, leaving about 0.25; the limit of 0.2 also
    // allows for the frames spent on the tap.
    EXPECT_GT(run.Controller().HealthBar->Value(), 0.2f);
}

TEST(GamePlayKeys, KeysDoNothingWhereTheirControlIsNotOnScreen) {
    // Jump and dive keys, where their buttons are not to be pressed.
    auto tryJumpAndDive = [](GamePlayRun& run) {
        TapKey(run, Key::Space);
        // The key stays down when the lambda returns, so that the pause case can resume with it
        // still held. The loop releases it at the end of each case.
        InputOf(run).PressKey(Key::C);
        run.Seconds(1.0);
        EXPECT_FALSE(Swimmer(run).IsJumping());
        EXPECT_FALSE(Swimmer(run).IsMovingDown());
        // Any jump or dive would have moved the dolphin off the surface.
        EXPECT_NEAR(Height(run), 0.0f, 1e-4f);
    };
    struct Case {
        const char* where;
        int level;
        double seconds;
        bool pause;
    };
    // One second is well inside the intro; 5.2 seconds is just after it, when the pause button can
    // be pressed.
    for (const Case& c : {Case{"intro", kHoopLevel, 1.0, false}, Case{"pause menu", kHoopLevel, 5.2, true},
                          Case{"tutorial before the dive and jump steps", kTutorial, 5.5, false}}) {
        SCOPED_TRACE(c.where);
        GamePlayRun run;
        run.Open(c.level);
        run.Seconds(c.seconds);
        if (c.pause) {
            ASSERT_TRUE(run.Press("Pause_btn"));
        }
        tryJumpAndDive(run);
        if (c.pause) {
            TapKey(run, Key::Escape);  // the same key resumes, through the resume button
            EXPECT_FALSE(run.Visible("PauseMenu"));
            // Gives the held key a few frames in which it could wrongly start a dive now that the
            // button is back.
            run.Frames(5);
            EXPECT_FALSE(Swimmer(run).IsMovingDown()) << "a key held since the menu is no press on the button";
        }
        InputOf(run).ReleaseKey(Key::C);
    }
}

TEST(GamePlayKeys, RisingStopsAtTheSurfaceAndOnlyTheJumpLeavesTheWater) {
    GamePlayRun run;
    run.Open(kHoopLevel);
    run.Seconds(5.2);
    InputOf(run).PressKey(Key::R);
    // The dolphin starts at the surface, so this whole rise has to be held back.
    run.Seconds(5.0);
    EXPECT_LE(Height(run), 1e-3f) << "the up control holds the dolphin at the surface";
    InputOf(run).ReleaseKey(Key::R);
    InputOf(run).PressKey(Key::C);
    run.Seconds(1.5);
    InputOf(run).ReleaseKey(Key::C);
    const float dived = Height(run);
    // Makes sure there is real depth to rise from; otherwise the last check would pass without any
    // movement.
    EXPECT_LT(dived, -1.0f);
    InputOf(run).PressKey(Key::R);
    run.Seconds(5.0);
    InputOf(run).ReleaseKey(Key::R);
    EXPECT_NEAR(Height(run), 0.0f, 0.1f) << "back up from a dive, to the surface (within one frame's rise) and no higher";
}

TEST(GamePlayKeys, AStickHeldByAKeyIsLetGoWhenThePlayPanelHides) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    run.Seconds(5.1);
    InputOf(run).PressKey(Key::W);
    run.Seconds(1.0);
    // The dolphin must be swimming first, or its standing still later would prove nothing.
    ASSERT_GT(Swimmer(run).CurrentSpeed(), 1.0f);
    auto& level = run.Controller().levels[static_cast<std::size_t>(run.Controller().currentLevelIndex)];
    for (const auto& task : level.Tasks) {
        // Puts the dolphin on each task object instead of swimming there, with two frames for the
        // game to notice the contact.
        run.Controller().Player->GetTransform().SetPosition(task->GetTransform().Position());
        run.Frames(2);
    }
    run.Seconds(4.3);  // the four seconds of play after the last task: then the celebration
    ASSERT_FALSE(run.Visible("Gameplay_Panel"));
    const glm::vec3 before = run.Controller().Player->GetTransform().Position();
    // W is still down. At the speed of over 1 checked earlier, two seconds would cover more than 2
    // units, so moving less than 1 means the stick was let go.
    run.Seconds(2.0);
    const glm::vec3 after = run.Controller().Player->GetTransform().Position();
    EXPECT_LT(glm::length(after - before), 1.0f) << "the dolphin stops with its stick, held key or not";
    InputOf(run).ReleaseKey(Key::W);
}

TEST(GamePlayCamera, AStoredDolphinTheSceneLacksIsFollowedAsTheOneThatPlays) {
    GamePlayRun run;
    run.Open(kTutorial, /*selected=*/99);
    run.Frames(2);
    SceneObject* player = run.Controller().Player.Get();
    ASSERT_NE(player, nullptr);
    const FreeLookRig* rig = run.world.FindObjectOfType<FreeLookRig>(true);
    ASSERT_NE(rig, nullptr);
    // Compared with the controller's own player, not with a name, so the test holds whichever
    // dolphin takes the place of the missing one.
    EXPECT_EQ(rig->Follow(), player);
    EXPECT_EQ(rig->LookAt(), player);
    const HudNavigation* navigation = run.world.FindObjectOfType<HudNavigation>(true);
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->player.Get(), player) << "the overlay knows which object is the player";
}

}  // namespace dp::test
