// Game time standing still behind the pause menu, in whole runs of the "GamePlay" scene:
// whatever each level's actors and the dolphin are doing when the menu comes up, nothing
// of the game changes until RESUME, and play then goes on from where it stood.

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/gameplay/PlayerTriggers.h"
#include "scenarios/GamePlayRun.h"

namespace dp::test {
namespace {

constexpr int kTutorial = 0;
constexpr int kFishLevel = 1;
constexpr int kBallLevel = 2;
constexpr int kHoopLevel = 6;
constexpr int kSharkLevel = 7;
constexpr int kRaceLevel = 8;

Input& InputOf(GamePlayRun& run) { return *run.world.GetSystem<Input>(); }
SceneObject& Player(GamePlayRun& run) { return *run.Controller().Player; }

// What the game is: every object's place and active flag, the health, the tasks left,
// the tutorial step and whether the level's outcome has begun.
std::string GameState(GamePlayRun& run) {
    std::ostringstream out;
    for (const SceneObject* o : run.world.Objects()) {
        const glm::vec3 p = o->GetTransform().Position();
        const glm::quat q = o->GetTransform().Rotation();
        out << o->Name() << (o->ActiveSelf() ? " on " : " off ") << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.w << ' '
            << q.x << ' ' << q.y << ' ' << q.z << '\n';
    }
    game::GameController& gc = run.Controller();
    out << "health " << gc.HealthBar->Value() << "\ntasks " << gc.levels[static_cast<std::size_t>(gc.currentLevelIndex)].TaskCount
        << "\ntutorial " << gc.CurrentTutorialIndex() << "\noutcome " << gc.OutcomeBegun() << "\npulse "
        << gc.PlayerTriggersComp->DamagePulseRunning() << '\n';
    return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first line where two states differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    const std::vector<std::string> x = Lines(a), y = Lines(b);
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::string l = i < x.size() ? x[i] : "(none)", r = i < y.size() ? y[i] : "(none)";
        if (l != r) return "before: " + l + "\nafter:  " + r;
    }
    return {};
}

// Whatever a player does while the menu is up: the stick and every play key held down.
void PressEverythingForAWhile(GamePlayRun& run) {
    Input& input = InputOf(run);
    const Key keys[] = {Key::W, Key::D, Key::C, Key::R, Key::Space, Key::E, Key::F};
    for (Key k : keys) input.PressKey(k);
    input.SetAxis("Horizontal", 1.0f);
    input.SetAxis("Vertical", 1.0f);
    run.Seconds(3.0);
    for (Key k : keys) input.ReleaseKey(k);
    input.ClearAxis("Horizontal");
    input.ClearAxis("Vertical");
    run.Seconds(1.0);
}

TEST(FrozenTime, NothingOfTheGameChangesBehindThePauseMenu) {
    struct Case {
        const char* what;
        int level;
        std::function<void(GamePlayRun&)> setUp;  // after the intro, up to the pause
    };
    const Case cases[] = {
        {"a shark biting the dolphin", kSharkLevel,
         [](GamePlayRun& run) {
             SceneObject& shark = *run.world.Find("chaser_0");
             Player(run).GetTransform().SetPosition(shark.GetTransform().Position() + glm::vec3(0.3f, 0.0f, 0.0f));
             run.Seconds(0.3);
             ASSERT_TRUE(run.Controller().PlayerTriggersComp->DamagePulseRunning()) << "it bites";
         }},
        {"a shark chasing the dolphin", kSharkLevel,
         [](GamePlayRun& run) {
             SceneObject& shark = *run.world.Find("chaser_1");
             Player(run).GetTransform().SetPosition(shark.GetTransform().Position() + glm::vec3(0.0f, 0.0f, 3.0f));
             run.Frames(2);
         }},
        {"a rival racing for the finish", kRaceLevel, [](GamePlayRun& run) { run.Seconds(2.0); }},
        {"a fish in flight and the trainer turning", kFishLevel,
         [](GamePlayRun& run) {
             for (int i = 0; i < 300 && !run.Visible("FishTargetMarker_0") && !run.Visible("FishTargetMarker_1") &&
                             !run.Visible("FishTargetMarker_2");
                  ++i)
                 run.Frames(1);
             run.Seconds(0.5);
         }},
        {"a kicked ball in the air and a waiting ball's halo turning", kBallLevel,
         [](GamePlayRun& run) {
             run.MakeRewardedReady();
             SceneObject& ball = *run.world.Find("Ball_1");
             Player(run).GetTransform().SetPosition(ball.GetTransform().Position() + glm::vec3(0.0f, 0.0f, -0.6f));
             run.Frames(3);
             ASSERT_TRUE(run.Press("Shoot"));
             run.EarnReward();
             run.Seconds(1.1);  // the advert's backdrop has gone; the ball is still high
             ASSERT_GT(ball.GetTransform().Position().y, 1.0f);
         }},
        {"the dolphin swimming and diving with the stick held", kHoopLevel,
         [](GamePlayRun& run) {
             InputOf(run).PressKey(Key::W);
             InputOf(run).PressKey(Key::C);
             run.Seconds(0.6);
             InputOf(run).ReleaseKey(Key::W);
             InputOf(run).ReleaseKey(Key::C);
         }},
        {"the dolphin in the middle of a leap", kHoopLevel,
         [](GamePlayRun& run) {
             InputOf(run).PressKey(Key::W);
             run.Seconds(0.5);
             ASSERT_TRUE(run.Press("Jump"));
             run.Seconds(0.3);
             InputOf(run).ReleaseKey(Key::W);
         }},
        {"the tutorial waiting for the stick", kTutorial, [](GamePlayRun& run) { run.Seconds(0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePlayRun run;
        run.store->SetInt("UnlockedLevels", c.level);
        run.Open(c.level);
        run.Seconds(5.2);
        ASSERT_TRUE(run.Visible("Gameplay_Panel"));
        c.setUp(run);
        ASSERT_TRUE(run.Press("Pause_btn"));
        run.Frames(1);
        const std::string before = GameState(run);
        PressEverythingForAWhile(run);
        const std::string after = GameState(run);
        EXPECT_TRUE(before == after) << FirstDifference(before, after);
        EXPECT_TRUE(run.Visible("PauseMenu"));
        EXPECT_FALSE(run.Visible("GameOverMenu"));
        ASSERT_TRUE(run.Press("Resume_btn")) << "RESUME is not covered";
        EXPECT_TRUE(run.Visible("Gameplay_Panel"));
    }
}

// The reported run: a shark has the dolphin when the player pauses at 8 s; ten seconds
// behind the menu cost nothing, and RESUME goes back to the same fight.
TEST(FrozenTime, ASharkHoldingTheDolphinWhenThePauseComesBitesNoMoreUntilResume) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kSharkLevel);
    run.Open(kSharkLevel);
    run.Seconds(7.6);
    SceneObject& shark = *run.world.Find("chaser_0");
    Player(run).GetTransform().SetPosition(shark.GetTransform().Position() + glm::vec3(0.3f, 0.0f, 0.0f));
    run.Seconds(0.4);  // 8 s into the level, bitten since 7.6 s
    const float bitten = run.Controller().HealthBar->Value();
    ASSERT_LT(bitten, 0.95f);
    ASSERT_TRUE(run.Press("Pause_btn"));
    const float paused = run.Controller().HealthBar->Value();
    run.Seconds(10.0);
    EXPECT_EQ(run.Controller().HealthBar->Value(), paused);
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    ASSERT_TRUE(run.Press("Resume_btn"));
    EXPECT_TRUE(run.Visible("Gameplay_Panel"));
    EXPECT_FALSE(run.Controller().OutcomeBegun()) << "still playing";
    EXPECT_NEAR(run.Controller().HealthBar->Value(), paused, 0.54f * GamePlayRun::kDeltaSeconds + 1e-4f)
        << "at most the frame of the press";
    EXPECT_EQ(run.world.GetTime().TimeScale(), 1.0f);
}

// After the last task the celebration runs on game time, and nothing harms the dolphin:
// a shark alongside neither bites nor pulses the screen, nor plays the damage sound.
TEST(FrozenTime, AWonLevelTakesNoBiteDuringTheCelebration) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kSharkLevel);
    run.Open(kSharkLevel);
    run.Seconds(5.2);
    game::GameController& gc = run.Controller();
    const int tasks = gc.levels[kSharkLevel].TaskCount;
    for (int i = 0; i < tasks; ++i) gc.TaskCompleted();
    ASSERT_TRUE(gc.OutcomeBegun());
    SceneObject& shark = *run.world.Find("chaser_0");
    const float health = gc.HealthBar->Value();
    for (int i = 0; i < static_cast<int>(7.5 / GamePlayRun::kDeltaSeconds); ++i) {
        Player(run).GetTransform().SetPosition(shark.GetTransform().Position() + glm::vec3(0.3f, 0.0f, 0.0f));
        run.Frames(1);
        ASSERT_FALSE(gc.PlayerTriggersComp->DamagePulseRunning()) << "frame " << i;
    }
    EXPECT_GE(gc.HealthBar->Value(), health - 7.5f * 0.05f - 1e-3f) << "no more than the drain";
    for (const std::string& event : run.LevelEvents()) EXPECT_EQ(event.rfind("LevelFail_", 0), std::string::npos) << event;
    run.Seconds(1.0);
    EXPECT_TRUE(run.Visible("LevelCompleteMenu"));
    EXPECT_FALSE(run.Visible("GameOverMenu"));
}

}  // namespace
}  // namespace dp::test
