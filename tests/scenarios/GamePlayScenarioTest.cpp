// Whole runs of the "GamePlay" scene, checked the way a player sees them: panels, texts,
// stored progress, log lines and the analytics events the studio receives.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/gameplay/SoundManager.h"
#include "scenarios/GamePlayRun.h"

namespace dp::test {
namespace {

// Zero-based indices into the controller's levels, as stored under "CurrentLevel". The analytics
// events count from one, so kBallLevel, index 2, reports "LevelStart_3".
constexpr int kTutorial = 0;
constexpr int kFishLevel = 1;    // three tasks; the level after which the rate-us panel comes
constexpr int kBallLevel = 2;    // four tasks
constexpr int kPinsLevel = 3;    // two tasks
constexpr int kDiveLevel = 4;    // plain tasks, drain from the intro on
constexpr int kUnderwater = 5;
constexpr int kDestination = 10;
constexpr int kLastLevel = 11;

// Swims the player onto the level's task objects one after another.
void TouchTasks(GamePlayRun& run, int count) {
    game::GameController& gc = run.Controller();
    auto& level = gc.levels[static_cast<std::size_t>(gc.currentLevelIndex)];
    for (int i = 0; i < count; ++i) {
        // Placed straight on the task rather than steered there, so the result does not depend on
        // swimming speed. The count must not exceed the size of Tasks, as the index is not
        // checked.
        gc.Player->GetTransform().SetPosition(level.Tasks[static_cast<std::size_t>(i)]->GetTransform().Position());
        // Gives the contact time to be noticed before the player is moved on to the next object.
        run.Frames(2);
    }
}

TEST(GamePlayIntro, ShowsTheInstructionForFiveSecondsThenThePlayControls) {
    GamePlayRun run;
    run.Open(kBallLevel);
    EXPECT_TRUE(run.Visible("InstructionBox"));
    EXPECT_EQ(run.TextOf("InstructionText"), "Swim to each ball and SHOOT it into the goal ahead of it. Score 4 goals!");
    EXPECT_TRUE(run.Visible("CutSceneCamera"));
    EXPECT_FALSE(run.Visible("Gameplay_Panel"));
    EXPECT_FALSE(run.Visible("HUD_NavigationCanvas"));
    EXPECT_EQ(run.LevelEvents(), std::vector<std::string>{"LevelStart_3"});

    // Open has already run one frame, so this check falls at 4.92 s and the next at 5.12 s, one on
    // each side of the five-second intro.
    run.Seconds(4.9);
    EXPECT_FALSE(run.Visible("Gameplay_Panel"));
    EXPECT_FALSE(run.Controller().isInstructionDone);

    run.Seconds(0.2);
    EXPECT_TRUE(run.Visible("Gameplay_Panel"));
    EXPECT_TRUE(run.Visible("HUD_NavigationCanvas"));
    EXPECT_FALSE(run.Visible("InstructionBox"));
    EXPECT_FALSE(run.Visible("CutSceneCamera"));
    EXPECT_EQ(run.TextOf("Task_txt"), "TASKS : 4");
    EXPECT_TRUE(run.Visible("Health_Base"));
    EXPECT_FALSE(run.Visible("TutorialBox"));
    EXPECT_FALSE(run.Visible("Tutorial_Hand_0"));
}

TEST(GamePlayTutorial, FiveControlsThenTheCompletionMenuEightSecondsLater) {
    GamePlayRun run;
    run.Open(kTutorial);
    EXPECT_EQ(run.LevelEvents(), std::vector<std::string>{"LevelStart_1"});
    run.Seconds(5.1);
    ASSERT_TRUE(run.Visible("TutorialBox"));
    EXPECT_FALSE(run.Visible("Health_Base"));
    EXPECT_FALSE(run.Visible("Task_Base"));
    EXPECT_EQ(run.TextOf("Tutorial_Txt"), "Move the dolphin using the joystick.");
    EXPECT_TRUE(run.Visible("Joystick"));
    // Only the control being taught is on screen; the others appear as their steps come up.
    for (const char* hidden : {"FreeLookArea", "OnDownPressed", "OnUpPressed", "Jump"}) EXPECT_FALSE(run.Visible(hidden)) << hidden;
    EXPECT_TRUE(run.Visible("Tutorial_Hand_0"));

    // Step 0: a swim with the stick from the keyboard, then let go.
    run.PlayTutorialStep(0);
    // The prompt is compared letter for letter, so its spelling here has to match the text in the
    // game.
    EXPECT_EQ(run.TextOf("Tutorial_Txt"), "You can do free look by draging on the right side of the screen.");
    EXPECT_TRUE(run.Visible("FreeLookArea"));
    EXPECT_FALSE(run.Visible("Tutorial_Hand_0"));
    EXPECT_TRUE(run.Visible("Tutorial_Hand_1"));

    // Using the joystick again changes nothing.
    run.PlayTutorialStep(0);
    EXPECT_EQ(run.Controller().CurrentTutorialIndex(), 1);
    EXPECT_FALSE(run.Visible("OnDownPressed"));

    // Each row gives the step to play and then the prompt and hand of the step that follows it, so
    // row 1 expects the dive prompt.
    const struct {
        int step;
        const char* prompt;
        const char* handShown;
    } steps[] = {
        {1, "Now dive underwater using the down arrow button.", "Tutorial_Hand_2"},
        {2, "Great! Now surface using the up arrow button.", "Tutorial_Hand_3"},
        {3, "Awesome! Now jump out of the water using the jump button.", "Tutorial_Hand_4"},
    };
    for (const auto& step : steps) {
        run.PlayTutorialStep(step.step);
        EXPECT_EQ(run.TextOf("Tutorial_Txt"), step.prompt) << "step " << step.step;
        EXPECT_TRUE(run.Visible(step.handShown)) << "step " << step.step;
    }
    // The jump counts once the leap has played out and the dolphin is back in the water.
    Input& input = *run.world.GetSystem<Input>();
    // Done by hand instead of with PlayTutorialStep(4), because the test needs to know on which
    // frame the prompt changes. The count starts at 2 for the frames run with the key down.
    input.PressKey(Key::Space);
    run.Frames(2);
    input.ReleaseKey(Key::Space);
    int frames = 2;
    // The limit of 150 frames, 3 s, stops the loop if the prompt never comes; the comparison after
    // it then reports the text that was showing.
    while (frames < 150 && run.TextOf("Tutorial_Txt") != "Congratulations! Now you are a professional dolphin trainer.") {
        run.Frames(1);
        ++frames;
    }
    EXPECT_EQ(run.TextOf("Tutorial_Txt"), "Congratulations! Now you are a professional dolphin trainer.");
    // At 0.02 s a frame this needs at least 48 frames, 0.96 s, so a jump counted at take-off would
    // fail.
    EXPECT_GE(frames * GamePlayRun::kDeltaSeconds, 0.95f) << "not before the leap is over";
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(run.Visible("Tutorial_Hand_" + std::to_string(i))) << i;
    EXPECT_TRUE(run.Visible("FireWorks_Particles"));

    // The two waits bracket the eight-second delay at 7.9 s and 8.1 s. Progress is checked in
    // between as well, because the unlock belongs to the menu's arrival and not to the last step.
    run.Seconds(7.9);
    EXPECT_FALSE(run.Visible("LevelCompleteMenu"));
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), 0);
    run.Seconds(0.2);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    EXPECT_FALSE(run.Visible("TutorialBox"));
    EXPECT_TRUE(run.Visible("cameraCanvas"));
    EXPECT_EQ(run.world.GetTime().TimeScale(), 0.0f);
    // The finished index 0 equals the stored highest level 0, so the next one is unlocked. Compare
    // the runs below where the two differ and the value stays put.
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), 1);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 50);
    EXPECT_EQ(run.TextOf("Coins_Text"), "50");
    EXPECT_EQ(run.TextOf("TotalCoins_Text"), "50");
    EXPECT_EQ(run.LevelEvents(), (std::vector<std::string>{"LevelStart_1", "LevelWin_1"}));
}

// Runs two levels through the same steps and expects opposite results: the rate-us panel and no
// rectangle after kFishLevel, the rectangle and no panel after kDiveLevel. Each pass builds its
// own run, so no store or ad state carries over.
TEST(GamePlayCompletion, LevelOneOffersRateUsInsteadOfTheMediumRectangle) {
    for (const int level : {kFishLevel, kDiveLevel}) {
        GamePlayRun run;
        run.Open(level);
        run.MakeRewardedReady();  // brings the mediation SDK up so a rectangle could show
        // Together with the 2.14 s spent in MakeRewardedReady and the opening frame this comes to
        // 5.16 s, just past the intro. Shortening either wait would start the tasks while the
        // instruction is still up.
        run.Seconds(3.0);
        game::GameController& gc = run.Controller();
        if (level == kFishLevel) {
            // Its fish come from the trainer (scenarios of their own); only the count matters here.
            for (int i = gc.levels[static_cast<std::size_t>(level)].TaskCount; i > 0; --i) gc.TaskCompleted();
        } else {
            TouchTasks(run, gc.levels[static_cast<std::size_t>(level)].TaskCount);
        }
        run.Seconds(8.1);
        ASSERT_TRUE(run.Visible("LevelCompleteMenu")) << level;
        EXPECT_EQ(run.Visible("RateUs_Panel"), level == kFishLevel) << level;
        EXPECT_EQ(run.RectShown(), level != kFishLevel) << level;
        EXPECT_EQ(run.TextOf("Task_txt"), "<hidden: Task_txt>");  // the play panel is gone
        EXPECT_EQ(run.Controller().levels[static_cast<std::size_t>(level)].TaskCount, 0) << level;
    }
}

// Level index 4 is finished with 7 already unlocked. The 50 coins are still added, 120 to 170,
// while the unlocked value must neither rise nor drop back to 5.
TEST(GamePlayCompletion, BelowTheHighestUnlockedLevelPaysCoinsButUnlocksNothing) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", 7);
    run.store->SetInt("Total Coins", 120);
    run.Open(kDiveLevel);
    run.Seconds(5.1);
    TouchTasks(run, static_cast<int>(run.Controller().levels[kDiveLevel].Tasks.size()));
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), 7);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 170);
    EXPECT_EQ(run.TextOf("TotalCoins_Text"), "170");
}

TEST(GamePlayCompletion, LastLevelHidesNextAndTurnsTheTrainer) {
    GamePlayRun run;
    run.Open(kLastLevel);
    game::GameController& gc = run.Controller();
    EXPECT_NEAR(gc.Instructor->GetTransform().EulerAngles().y, 180.0f, 0.01f);
    auto* trainer = run.world.Find("TrainerModel")->GetComponent<Animator>();
    ASSERT_NE(trainer, nullptr);
    EXPECT_TRUE(trainer->Enabled());
    // The second animation layer has no weight during the intro and full weight once play begins,
    // hence the same check on both sides of the 5.1 s wait.
    EXPECT_EQ(trainer->GetLayerWeight(1), 0.0f);
    run.Seconds(5.1);
    EXPECT_EQ(trainer->GetLayerWeight(1), 1.0f);
    TouchTasks(run, static_cast<int>(gc.levels[kLastLevel].Tasks.size()));  // the stars, then the hoop
    // This level needs one more contact after its listed tasks, so TouchTasks alone does not
    // finish it. The completion delay is counted from here.
    gc.Player->GetTransform().SetPosition(run.world.Find("Catch_0")->GetTransform().Position());
    run.Frames(2);
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    EXPECT_FALSE(run.Visible("NextLevel_btn"));
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), 0);  // not the highest unlocked level
}

// Shows that the eight-second delay runs on scaled time. About one second passes before the pause
// and the remaining seven must still be owed after it, however long the pause lasts.
TEST(GamePlayCompletion, PauseHoldsTheCompletionDelay) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    run.Seconds(5.1);
    TouchTasks(run, static_cast<int>(run.Controller().levels[kDiveLevel].Tasks.size()));
    run.Seconds(1.0);
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    EXPECT_TRUE(run.Visible("PauseMenu"));
    EXPECT_EQ(run.world.GetTime().TimeScale(), 0.0f);
    // These are 1500 frames at time scale 0. A delay measured in frames or real time would have
    // run out long before the end.
    run.Seconds(30.0);
    EXPECT_FALSE(run.Visible("LevelCompleteMenu"));
    ASSERT_TRUE(run.Press("Resume_btn"));
    run.Frames(1);
    EXPECT_FALSE(run.Visible("PauseMenu"));
    // With the 1.0 s before the pause and the few single frames around it, this stops a little
    // short of 8 s; the 0.3 s that follows crosses it.
    run.Seconds(6.8);
    EXPECT_FALSE(run.Visible("LevelCompleteMenu"));
    run.Seconds(0.3);
    EXPECT_TRUE(run.Visible("LevelCompleteMenu"));
}

// Reaching the destination has a shorter ending than finishing tasks: four seconds instead of
// eight, with the winning instructor shown and no fireworks. The checks fall at about 3.94 s and
// 4.14 s after the contact.
TEST(GamePlayCompletion, DestinationCompletesWithoutFireworksFourSecondsLater) {
    GamePlayRun run;
    run.Open(kDestination);
    run.Seconds(5.1);
    run.Controller().Player->GetTransform().SetPosition(run.world.Find("Destination")->GetTransform().Position());
    run.Frames(2);
    EXPECT_FALSE(run.Visible("FireWorks_Particles"));
    EXPECT_TRUE(run.Visible("Win_Instructor"));
    run.Seconds(3.9);
    EXPECT_FALSE(run.Visible("LevelCompleteMenu"));
    run.Seconds(0.2);
    EXPECT_TRUE(run.Visible("LevelCompleteMenu"));
}

TEST(GamePlayOutcome, OnceAnOutcomeHasBegunLaterTasksAndFailuresAreIgnored) {
    GamePlayRun run;
    run.Open(kPinsLevel);
    run.Seconds(5.1);
    game::GameController& gc = run.Controller();
    // Uses a copied count for the same reason as above: TaskCount drops with every call.
    for (int left = gc.levels[kPinsLevel].TaskCount; left > 0; --left) gc.TaskCompleted();
    gc.TaskCompleted();  // one more while the fireworks run
    gc.GameOver();       // and a failure on top
    run.Frames(2);
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    // The extra completion must not push the counter below zero.
    EXPECT_EQ(run.TextOf("Task_txt"), "TASKS : 0");
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    // A single payment of 50 and a single win event, with no fail event, show that the first
    // outcome was handled once and the later calls left no trace.
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 50);
    EXPECT_EQ(run.LevelEvents(), (std::vector<std::string>{"LevelStart_4", "LevelWin_4"}));
}

// A full bar lasts 20 s, so it drains 0.05 a second. Counting from the load, the checks fall at
// about 24.8 s and 25.2 s, on either side of 5 s of intro plus 20 s of drain.
TEST(GamePlayHealth, DefaultDrainFailsTheLevelTwentySecondsAfterTheIntro) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    run.Seconds(5.0 + 19.8);
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    EXPECT_GT(run.Controller().HealthBar->Value(), 0.0f);
    run.Seconds(0.4);
    ASSERT_TRUE(run.Visible("GameOverMenu"));
    EXPECT_TRUE(run.Visible("RevivePlayer"));
    EXPECT_FALSE(run.Visible("Gameplay_Panel"));
    EXPECT_EQ(run.world.GetTime().TimeScale(), 0.0f);
    EXPECT_EQ(run.LevelEvents(), (std::vector<std::string>{"LevelStart_5", "LevelFail_5"}));
    run.Seconds(5.0);
    EXPECT_EQ(run.world.GetTime().TimeScale(), 0.0f);  // stays failed until the player chooses
}

TEST(GamePlayHealth, TutorialHasNoDrain) {
    GamePlayRun run;
    run.Open(kTutorial);
    // Goes 35 s beyond the intro, well over the 20 s that would empty the bar on a draining level.
    run.Seconds(40.0);
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    EXPECT_EQ(run.Controller().HealthBar->Value(), 1.0f);
}

TEST(GamePlayRevive, OneRevivePerLevelThroughARewardedAdvertisement) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    // Past the 25 s at which the untouched level fails, so the game-over menu is up and time is
    // stopped.
    run.Seconds(25.2);
    ASSERT_TRUE(run.Visible("GameOverMenu"));

    // No advertisement ready: the notice shows and nothing else happens.
    ASSERT_TRUE(run.Press("RevivePlayer"));
    run.Frames(1);
    EXPECT_TRUE(run.Visible("GameOverMenu"));
    EXPECT_EQ(run.RewardedShows(), 0);

    // Lets 2.14 s pass at normal speed behind the menu, then stops time again. The failed state
    // has to come through that unchanged.
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("RevivePlayer"));
    run.Frames(1);
    EXPECT_EQ(run.RewardedShows(), 1);
    EXPECT_TRUE(run.Visible("GameOverMenu"));  // nothing before the reward
    run.EarnReward();
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    EXPECT_TRUE(run.Visible("Gameplay_Panel"));
    EXPECT_FALSE(run.Visible("RevivePlayer"));
    EXPECT_EQ(run.world.GetTime().TimeScale(), 1.0f);
    // The tolerance allows for the drain that resumes at once: a frame costs 0.001 of the bar.
    EXPECT_NEAR(run.Controller().HealthBar->Value(), 0.5f, 0.01f);

    // One drain only: half a bar lasts ten seconds.
    run.Seconds(9.8);
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    run.Seconds(0.4);
    ASSERT_TRUE(run.Visible("GameOverMenu"));
    // The revive has been used, so the second failure on the same level no longer offers the
    // button.
    EXPECT_FALSE(run.Visible("RevivePlayer"));
}

// Here the level fails with most of the bar left, unlike a failure by drain, so the old drain has
// not ended by itself. The revive must not leave it running next to a new one.
TEST(GamePlayRevive, AReviveAfterAFailureFromElsewhereKeepsOneDrain) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    run.Seconds(6.0);
    run.Controller().GameOver();  // as a rival winning a race would
    run.Frames(1);
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("RevivePlayer"));
    run.Frames(1);
    run.EarnReward();
    const float start = run.Controller().HealthBar->Value();
    run.Seconds(2.0);
    // Two seconds at 0.05 a second take 0.1 off the bar. Two drains would take 0.2, far outside
    // the tolerance.
    EXPECT_NEAR(start - run.Controller().HealthBar->Value(), 0.1f, 0.005f);
}

// Each earned advertisement adds the level's 50 coins again, so the stored total goes 50, 100,
// 150. The level's own figure, Coins_Text, stops at 100 after the first, while TotalCoins_Text
// follows the store.
TEST(GamePlayCoins, DoubleCoinsPaysTheRewardOnceMorePerAdvertisement) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    run.Seconds(5.1);
    TouchTasks(run, static_cast<int>(run.Controller().levels[kDiveLevel].Tasks.size()));
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("DoubleCoinsRewarded"));
    run.Frames(1);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 50);  // nothing before the reward
    run.EarnReward();
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 100);
    EXPECT_EQ(run.TextOf("Coins_Text"), "100");
    EXPECT_EQ(run.TextOf("TotalCoins_Text"), "100");
    EXPECT_TRUE(run.Visible("DoubleCoinsRewarded"));

    run.Seconds(1.1);  // the ad's dark background covers the menu for a second of real time
    // Readied again for the second showing. The SDK is already up by now, so this call runs no
    // frames.
    run.MakeRewardedReady();
    ASSERT_TRUE(run.Press("DoubleCoinsRewarded"));
    run.Frames(1);
    run.EarnReward();
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 150);
    EXPECT_EQ(run.TextOf("Coins_Text"), "100");
    EXPECT_EQ(run.TextOf("TotalCoins_Text"), "150");
}

TEST(GamePlayMenus, NextLevelStoresTheIndexAndSetsUpThatLevel) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    run.Seconds(5.1);
    TouchTasks(run, static_cast<int>(run.Controller().levels[kDiveLevel].Tasks.size()));
    run.Seconds(8.1);
    ASSERT_TRUE(run.Press("NextLevel_btn"));
    // Leaves time for the scene to be loaded again and for the new controller to set itself up.
    run.Frames(2);
    EXPECT_EQ(run.store->GetInt("CurrentLevel", 0), kUnderwater);
    EXPECT_EQ(run.world.GetTime().TimeScale(), 1.0f);
    // Asks for the controller again instead of holding a reference from before the press, because
    // the reload replaced it.
    EXPECT_EQ(run.Controller().currentLevelIndex, kUnderwater);
    EXPECT_EQ(run.TextOf("InstructionText"),
              "You start deep down. Rise with the UP button and touch the 6 floats at the surface.");
    // Completing the level had brought its TaskCount down to 0; equality with the list size shows
    // that the count was rebuilt and not carried over.
    EXPECT_EQ(run.Controller().levels[kDiveLevel].TaskCount, static_cast<int>(run.Controller().levels[kDiveLevel].Tasks.size()))
        << "the reloaded scene starts afresh";
}

// Both buttons are pressed from the pause menu, where the time scale is 0. A scene entered without
// restoring it would stand still, so the scale is checked together with the destination.
TEST(GamePlayMenus, RetryAndHomeLeaveWithTimeRunning) {
    for (const char* button : {"Retry_btn", "Home_btn"}) {
        GamePlayRun run;
        run.Open(kDiveLevel);
        run.Seconds(5.1);
        ASSERT_TRUE(run.Press("Pause_btn"));
        run.Frames(1);
        ASSERT_TRUE(run.Press(button));
        run.Frames(2);
        EXPECT_EQ(run.world.GetTime().TimeScale(), 1.0f) << button;
        EXPECT_EQ(run.world.ActiveSceneName(), std::string(button) == "Home_btn" ? "MainMenu" : "GamePlay") << button;
        // Neither way out moves the player on: the stored level stays the one that was being
        // played.
        EXPECT_EQ(run.store->GetInt("CurrentLevel", 0), kDiveLevel) << button;
    }
}

// The two bad values fall back differently: level 99 becomes the last level, index 11, while
// dolphin 42 becomes the first character. The stored numbers are left as they were, so the
// correction applies to this run of the scene and not to the saved progress.
TEST(GamePlaySetUp, StoredIndicesOutsideTheListsStillGiveAPlayableLevel) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", 3);
    run.Open(99, 42);
    EXPECT_TRUE(run.log.Contains(LogChannel::Error, "No levels defined or current level index out of range."));
    game::GameController& gc = run.Controller();
    EXPECT_EQ(gc.currentLevelIndex, kLastLevel);
    ASSERT_TRUE(gc.Player);
    EXPECT_EQ(gc.Player.Get(), gc.Characters[0].Get());
    EXPECT_TRUE(gc.Player->ActiveInHierarchy());
    EXPECT_EQ(run.store->GetInt("CurrentLevel", 0), 99);
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), 3);
    // Playing on past the intro proves that the fallback level really starts and that the logged
    // error does not stop the set-up.
    run.Seconds(5.1);
    EXPECT_TRUE(run.Visible("Gameplay_Panel"));
}

TEST(GamePlaySetUp, ChosenDolphinAndMusicFollowTheLevel) {
    GamePlayRun run;
    run.Open(kUnderwater, 3);
    game::GameController& gc = run.Controller();
    EXPECT_EQ(gc.Player.Get(), gc.Characters[3].Get());
    // Counts the active dolphins, since a correct Player alone would not show that the unchosen
    // ones were switched off.
    int activeDolphins = 0;
    for (const auto& d : gc.Characters) activeDolphins += d->ActiveInHierarchy() ? 1 : 0;
    EXPECT_EQ(activeDolphins, 1);
    const glm::vec3 spawn = gc.levels[kUnderwater].PlayerSpawnPoint->GetTransform().Position();
    // An exact comparison works because only the opening frame has run and the player has not
    // moved from the spawn point.
    EXPECT_EQ(gc.Player->GetTransform().Position(), spawn);
    ASSERT_TRUE(game::SoundManager::Instance);
    EXPECT_EQ(game::SoundManager::Instance->musicSource->Clip(), gc.UnderwaterMusic);
    EXPECT_TRUE(game::SoundManager::Instance->musicSource->IsPlaying());
    EXPECT_FALSE(run.Visible("TrainerLegs"));
}

TEST(GamePlaySound, TheSurvivingSoundManagerKeepsItsSwitchesAcrossRetries) {
    GamePlayRun run;
    run.Open(kDiveLevel);
    game::SoundManager* first = game::SoundManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    // Switches the music off before the retry, so that a manager rebuilt with its defaults would
    // be noticed afterwards.
    first->Music_OnOff();
    run.Seconds(5.1);
    ASSERT_TRUE(run.Press("Pause_btn"));
    run.Frames(1);
    ASSERT_TRUE(run.Press("Retry_btn"));
    run.Frames(2);
    // Comparing the pointers comes first: the later reads through first depend on the same manager
    // having lived through the reload.
    EXPECT_EQ(game::SoundManager::Instance.Get(), first);
    // The scene is set up a second time on retry, so a count of one shows that no second manager
    // stays beside the survivor.
    EXPECT_EQ(run.world.FindObjectsOfType<game::SoundManager>().size(), 1u);
    EXPECT_TRUE(first->IsMusicSwitchedOff());
    EXPECT_EQ(first->musicSource->Volume(), 0.0f);
}

}  // namespace
}  // namespace dp::test
