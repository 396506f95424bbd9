// The levels whose actors move or take the ball, played through as a player does: kick
// each ball into its goal, bowl the pins over, slip past the sharks, win the race; and
// lose the shark and race levels the way they are lost there.

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/actors/EnemyFollow.h"
#include "game/actors/FootballShooter.h"
#include "game/art/Dolphin.h"
#include "game/player/DolphinMovement.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/LevelData.h"
#include "scenarios/GamePlayRun.h"
#include "scenarios/LaneRopeCourse.h"

namespace dp::test {
namespace {

constexpr int kBallLevel = 2;
constexpr int kPinsLevel = 3;
constexpr int kSharkLevel = 7;
constexpr int kRaceLevel = 8;

game::FootballShooter& Shooter(GamePlayRun& run) {
    auto* shooter = run.Controller().Player->GetComponent<game::FootballShooter>();
    if (shooter == nullptr) throw std::runtime_error("the dolphin has no ball launcher");
    return *shooter;
}

// Swims onto the ball and kicks it with the SHOOT button, which shows while the ball is in
// reach.
void KickBall(GamePlayRun& run, const std::string& ballName) {
    SceneObject* ball = run.world.Find(ballName);
    ASSERT_NE(ball, nullptr) << ballName;
    run.Controller().Player->GetTransform().SetPosition(ball->GetTransform().Position() + glm::vec3(0.0f, 0.0f, -0.6f));
    run.Frames(3);
    ASSERT_TRUE(run.Visible("Shoot")) << "SHOOT shows with " << ballName << " in reach";
    ASSERT_TRUE(run.Press("Shoot"));
    run.Frames(1);
}

bool Launched(GamePlayRun& run, const std::string& ballName) {
    SceneObject* ball = run.world.Find(ballName);
    return ball != nullptr && ball->GetComponent<Rigidbody>()->useGravity;
}

void ExpectWin(GamePlayRun& run, int level, int unlockedBefore) {
    run.Seconds(8.1);
    ASSERT_TRUE(run.Visible("LevelCompleteMenu"));
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), unlockedBefore + 1);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 50);
    const std::string number = std::to_string(level + 1);
    EXPECT_EQ(run.LevelEvents(), (std::vector<std::string>{"LevelStart_" + number, "LevelWin_" + number}));
}

void ExpectFail(GamePlayRun& run, int level) {
    ASSERT_TRUE(run.Visible("GameOverMenu"));
    EXPECT_EQ(run.store->GetInt("UnlockedLevels", 0), level);
    EXPECT_EQ(run.store->GetInt("Total Coins", 0), 0);
    const std::string number = std::to_string(level + 1);
    EXPECT_EQ(run.LevelEvents(), (std::vector<std::string>{"LevelStart_" + number, "LevelFail_" + number}));
}

TEST(BallLevel, FirstKickAfterTheAdvertThenEveryBallLandsInItsGoal) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kBallLevel);
    run.Open(kBallLevel);
    run.MakeRewardedReady();  // during the intro
    run.Seconds(3.0);
    ASSERT_TRUE(run.Controller().isInstructionDone);
    ASSERT_TRUE(Shooter(run).Shoot_ADIcon);
    EXPECT_TRUE(Shooter(run).Shoot_ADIcon->ActiveSelf());
    const int balls = static_cast<int>(Shooter(run).Ball.size());
    ASSERT_GE(balls, 2);
    ASSERT_EQ(run.Controller().levels[kBallLevel].TaskCount, balls) << "a goal for every ball";

    KickBall(run, "Ball_0");
    EXPECT_EQ(run.RewardedShows(), 1);
    EXPECT_FALSE(Launched(run, "Ball_0")) << "nothing is kicked before the reward";
    run.EarnReward();
    ASSERT_TRUE(Launched(run, "Ball_0")) << "the reward kicks the same ball without another press";
    EXPECT_FALSE(Shooter(run).Shoot_ADIcon->ActiveSelf());
    EXPECT_FALSE(run.world.Find("Ball_0")->GetTransform().GetChild(0).GetObject().ActiveSelf()) << "the halo goes";
    EXPECT_TRUE(run.world.Find("Ball_1")->GetTransform().GetChild(0).GetObject().ActiveSelf());
    EXPECT_FALSE(run.Visible("Toast_panel")) << "nothing to say while the ball flies";
    run.Seconds(3.1);
    EXPECT_FALSE(run.Visible("Ball_0")) << "Goal1 takes the first ball";
    EXPECT_EQ(run.TextOf("Task_txt"), "TASKS : " + std::to_string(balls - 1));
    // Wherever the camera looks, the goal says so.
    EXPECT_TRUE(run.Visible("Toast_panel"));
    EXPECT_EQ(run.TextOf("Toast_txt"), "GOAL!");

    for (int b = 1; b < balls; ++b) {
        const std::string ball = "Ball_" + std::to_string(b);
        KickBall(run, ball);
        EXPECT_EQ(run.RewardedShows(), 1) << "later kicks of the scene are free";
        ASSERT_TRUE(Launched(run, ball));
        run.Seconds(3.1);
        EXPECT_FALSE(run.Visible(ball)) << "its goal takes " << ball;
        EXPECT_EQ(run.TextOf("Task_txt"), "TASKS : " + std::to_string(balls - 1 - b));
    }
    ExpectWin(run, kBallLevel, kBallLevel);
}

TEST(BallLevel, KickIsTheExactArcToItsGoalAndABallInFlightIsNotKickedAgain) {
    GamePlayRun run;
    run.Open(kBallLevel);
    run.MakeRewardedReady();
    run.Seconds(3.0);
    SceneObject* ball = run.world.Find("Ball_1");
    const glm::vec3 start = ball->GetTransform().Position();
    KickBall(run, "Ball_1");
    run.EarnReward();
    game::FootballShooter& shooter = Shooter(run);
    ASSERT_TRUE(Launched(run, "Ball_1"));
    // The second ball goes to the second goal by name, at the exact flight velocity (the
    // arc that comes down on the goal when the flight time is up).
    ASSERT_EQ(shooter.Goal.size(), shooter.Ball.size());
    EXPECT_EQ(shooter.Goal[1]->Name(), "Goal2");
    glm::vec3 planned{0.0f};
    ASSERT_TRUE(shooter.TryCalculateProjectileVelocity(start, shooter.Goal[1]->GetTransform().Position(), shooter.flightTime, planned));
    const glm::vec3 velocity = ball->GetComponent<Rigidbody>()->Velocity();
    EXPECT_NEAR(velocity.x, planned.x, 1e-3f);
    EXPECT_NEAR(velocity.z, planned.z, 1e-3f);
    EXPECT_LT(velocity.y, planned.y);
    EXPECT_GT(velocity.y, planned.y - 9.81f * 0.1f) << "only a few frames of gravity since the kick";

    // Touching the flying ball and kicking again changes nothing.
    Shooter(run).ball = ball;
    Shooter(run).Shoot();
    const glm::vec3 after = ball->GetComponent<Rigidbody>()->Velocity();
    EXPECT_NEAR(after.z, velocity.z, 1e-3f);
    EXPECT_LE(after.y, velocity.y);
    EXPECT_EQ(run.RewardedShows(), 1);

    // A ball whose goal has gone is not kicked, and says why.
    run.world.Destroy(*shooter.Goal[0]);
    run.Seconds(1.0);  // the advert's backdrop, up for a second from its start, is gone
    KickBall(run, "Ball_0");
    EXPECT_FALSE(Launched(run, "Ball_0"));
    EXPECT_EQ(run.log.Count(LogChannel::Error, "Ball or Goal reference is missing."), 1);
}

// A kick that misses its goal (the goal moved off after the kick) leaves the ball on the
// pool floor; swimming down to it shows SHOOT again and the kick sends it off once more.
TEST(BallLevel, ABallThatMissedCanBeKickedAgainOnceItHasComeDown) {
    GamePlayRun run;
    run.Open(kBallLevel);
    run.MakeRewardedReady();
    run.Seconds(3.0);
    SceneObject* ball = run.world.Find("Ball_1");
    KickBall(run, "Ball_1");
    run.EarnReward();
    ASSERT_TRUE(Launched(run, "Ball_1"));
    SceneObject* goal = run.world.Find("Goal2");
    const glm::vec3 goalAt = goal->GetTransform().Position();
    goal->GetTransform().SetPosition({40.0f, 0.0f, 40.0f});
    run.Controller().Player->GetTransform().SetPosition({-8.0f, 0.0f, -8.0f});
    run.Seconds(5.0);
    ASSERT_TRUE(ball->ActiveInHierarchy()) << "it missed";
    ASSERT_LT(ball->GetTransform().Position().y, -4.0f) << "down on the pool floor";

    goal->GetTransform().SetPosition(goalAt);
    run.Controller().Player->GetTransform().SetPosition(ball->GetTransform().Position() + glm::vec3(0.0f, 0.0f, -0.6f));
    run.Frames(3);
    ASSERT_TRUE(run.Visible("Shoot"));
    ASSERT_TRUE(run.Press("Shoot"));
    EXPECT_EQ(run.RewardedShows(), 1) << "later kicks need no advert";
    run.Frames(1);
    EXPECT_GT(ball->GetComponent<Rigidbody>()->Velocity().y, 5.0f) << "kicked up toward its goal again";
    EXPECT_FALSE(run.Visible("Shoot"));
    const int tasks = run.Controller().levels[kBallLevel].TaskCount;
    run.Seconds(3.5);
    EXPECT_FALSE(ball->ActiveInHierarchy()) << "this time into the goal";
    EXPECT_EQ(run.Controller().levels[kBallLevel].TaskCount, tasks - 1);
}

// The level's actors as its data lays them out: the scene names each marker by its type
// and its place in the list ("pins_1"), so a layout with more balls moves the pins along.
std::vector<std::string> MarkersOf(const game::LevelRecord& level, const std::string& type) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < level.actors.size(); ++i)
        if (level.actors[i].type == type) names.push_back(type + "_" + std::to_string(i));
    return names;
}

// Kicks every ball of a pins level in turn; each fells its own set of pins, and the
// last one wins the level.
void BowlEveryBall(GamePlayRun& run, const game::LevelRecord& level, int index) {
    run.store->SetInt("UnlockedLevels", index);
    run.Open(index);
    run.MakeRewardedReady();
    run.Seconds(3.0);
    const std::vector<std::string> balls = MarkersOf(level, "ball");
    const std::vector<std::string> pinSets = MarkersOf(level, "pins");
    ASSERT_FALSE(balls.empty());
    ASSERT_EQ(balls.size(), pinSets.size()) << "a ball for each set of pins";
    std::vector<Animator*> pins;
    for (const std::string& name : pinSets) {
        SceneObject* marker = run.world.Find(name);
        ASSERT_NE(marker, nullptr) << name;
        pins.push_back(marker->GetComponent<Animator>());
        ASSERT_NE(pins.back(), nullptr) << name << " can fall";
        EXPECT_TRUE(pins.back()->IsInState("Standing")) << name;
    }
    for (std::size_t b = 0; b < balls.size(); ++b) {
        SCOPED_TRACE("ball " + std::to_string(b));
        const std::string ball = "Ball_" + std::to_string(b);
        KickBall(run, ball);
        if (b == 0) run.EarnReward();
        ASSERT_TRUE(Launched(run, ball));
        run.Seconds(3.1);
        EXPECT_FALSE(run.Visible(ball));
        EXPECT_EQ(run.TextOf("Toast_txt"), "STRIKE!") << "the pins say what the ball did";
        // The balls go to the pins in the order of the pins' names; this one's set is down
        // and the sets still to come stand.
        for (std::size_t p = 0; p < pins.size(); ++p) {
            EXPECT_EQ(pins[p]->IsInState("Fallen"), p <= b) << pinSets[p];
        }
        if (b + 1 < balls.size()) {
            EXPECT_FALSE(run.Visible("LevelCompleteMenu"));
        }
    }
    run.Seconds(1.0);
    for (const std::string& name : pinSets) {
        const Transform* pin = run.world.Find(name)->GetTransform().FindChild("Pin_0");
        ASSERT_NE(pin, nullptr) << name;
        EXPECT_GT(pin->LocalEulerAngles().x, 60.0f) << "the first pin of " << name << " lies on its side";
    }
    ExpectWin(run, index, index);
}

game::LevelRecord ShippedLevel(int index) {
    auto levels = game::ParseLevelData(game::BuiltInLevelsJson());
    if (!levels || static_cast<std::size_t>(index) >= levels->size()) throw std::runtime_error("no shipped level");
    return (*levels)[static_cast<std::size_t>(index)];
}

TEST(PinsLevel, TheBallBowlsThePinsOverOnceAndWins) {
    GamePlayRun run;
    const game::LevelRecord level = ShippedLevel(kPinsLevel);
    ASSERT_EQ(level.kind, "pins");
    BowlEveryBall(run, level, kPinsLevel);
}

// A designer's layout with two balls and two sets of pins plays the same way: each ball
// bowls its own set, and the level is won once both are down.
TEST(PinsLevel, TwoBallsBowlTwoSetsOfPinsInTurn) {
    GamePlayRun run;
    auto levels = game::ParseLevelData(game::BuiltInLevelsJson());
    ASSERT_TRUE(levels);
    game::LevelRecord& level = (*levels)[kPinsLevel];
    ASSERT_EQ(level.kind, "pins");
    level.taskCount = 2;
    level.actors = {{"ball", {-3, 0, -2}, {}},
                    {"ball", {3, 0, -2}, {}},
                    {"pins", {-4, 0, 9}, {{"name", "Goal1"}}},
                    {"pins", {4, 0, 9}, {{"name", "Goal2"}}}};
    auto dolphins = game::ParseDolphinData(game::BuiltInDolphinsJson());
    ASSERT_TRUE(dolphins);
    const std::vector<game::LevelRecord> records = *levels;
    const std::vector<game::DolphinRecord> dolphinRecords = *dolphins;
    // In the game's own place in the build order, so every scene's buttons still lead to it.
    int position = 0;
    while (position < 32 && run.world.SceneNameAt(position) != "GamePlay") ++position;
    ASSERT_EQ(run.world.SceneNameAt(position), "GamePlay");
    run.world.RegisterScene("GamePlay", position,
                            [records, dolphinRecords](World& w) { game::BuildGamePlayScene(w, records, dolphinRecords); });
    BowlEveryBall(run, level, kPinsLevel);
}

// Swims the level's course round its lane ropes to the gate (steering as a stick would,
// relative to the frame the dolphin steers by) until the gate is reached or time is up.
// Returns the seconds swum.
double SwimTheCourseUntil(GamePlayRun& run, int level, double maxSeconds, const std::function<void()>& eachFrame = {}) {
    Input& input = *run.world.GetSystem<Input>();
    const SceneObject* gate = run.world.Find("Destination");
    EXPECT_NE(gate, nullptr);
    if (gate == nullptr) return 0.0;
    auto* swim = run.Controller().Player->GetComponent<game::DolphinMovement>();
    const std::vector<glm::vec3> course =
        CourseRoundTheRopes(ShippedLevel(level), run.Controller().Player->GetTransform().Position(), gate->GetTransform().Position());
    std::size_t next = 0;
    int frames = 0;
    for (; frames < static_cast<int>(maxSeconds / GamePlayRun::kDeltaSeconds); ++frames) {
        const Transform& frame = (swim->steeringFrame ? swim->steeringFrame : swim->cameraTransform)->GetTransform();
        glm::vec3 d = course[next] - run.Controller().Player->GetTransform().Position();
        glm::vec3 forward = frame.Forward(), right = frame.Right();
        d.y = forward.y = right.y = 0.0f;
        if (next + 1 < course.size() && glm::length(d) < 1.0f) ++next;
        if (glm::length(d) > 1e-3f) {
            const glm::vec2 stick = glm::normalize(glm::vec2(glm::dot(d, glm::normalize(right)), glm::dot(d, glm::normalize(forward))));
            input.SetAxis("Horizontal", stick.x);
            input.SetAxis("Vertical", stick.y);
        }
        run.Frames(1);
        if (eachFrame) eachFrame();
        if (run.Visible("Win_Instructor")) break;
    }
    input.SetAxis("Horizontal", 0.0f);
    input.SetAxis("Vertical", 0.0f);
    return frames * GamePlayRun::kDeltaSeconds;
}

TEST(SharkLevel, SwimmingTheCourseRoundTheNetsPastTheSharksReachesTheGate) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kSharkLevel);
    run.Open(kSharkLevel);
    run.Seconds(5.1);
    const double swum = SwimTheCourseUntil(run, kSharkLevel, 18.0);
    ASSERT_TRUE(run.Visible("Win_Instructor")) << "the gate is reached round the nets";
    EXPECT_GT(swum, 10.0) << "a long way round, not a dash";
    // The drain takes its share; slipping past the sharks costs little more.
    const float drained = 1.0f - 0.05f * static_cast<float>(swum + 0.1);
    EXPECT_GT(run.Controller().HealthBar->Value(), drained - 0.15f);
    run.Seconds(0.5);
    ExpectWin(run, kSharkLevel, kSharkLevel);
}

TEST(SharkLevel, ASharkThatCatchesTheIdleDolphinBitesItToDefeat) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kSharkLevel);
    run.Open(kSharkLevel);
    run.Seconds(4.5);
    // Before the intro ends the sharks stay put, even with the dolphin alongside.
    SceneObject& shark = *run.world.Find("chaser_0");
    const glm::vec3 start = shark.GetTransform().Position();
    run.Controller().Player->GetTransform().SetPosition(start + glm::vec3(2.0f, 0.0f, 0.0f));
    run.Frames(2);
    ASSERT_FALSE(run.Controller().isInstructionDone);
    EXPECT_EQ(shark.GetTransform().Position(), start);
    run.Seconds(0.6);
    ASSERT_TRUE(run.Controller().isInstructionDone);
    run.Seconds(1.0);  // it closes the two units and bites
    EXPECT_TRUE(shark.GetComponent<Animator>()->IsInState("BiteForward"));
    EXPECT_LT(run.Controller().HealthBar->Value(), 0.8f);
    run.Seconds(2.5);
    ExpectFail(run, kSharkLevel);
}

TEST(RaceLevel, OutSwimmingTheRivalRoundTheRopesWinsAndItsLaterFinishChangesNothing) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kRaceLevel);
    run.Open(kRaceLevel);
    run.Seconds(5.1);
    run.Seconds(0.5);  // a slow start: the rival is ahead at first
    SwimTheCourseUntil(run, kRaceLevel, 18.0);
    run.Seconds(0.3);
    EXPECT_TRUE(run.Visible("Win_Instructor"));
    auto* rival = run.world.Find("chaser_0")->GetComponent<game::EnemyFollow>();
    EXPECT_FALSE(rival->target.empty());
    run.Seconds(3.5);  // the rival reaches the finish meanwhile
    EXPECT_TRUE(rival->target.empty());
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    ExpectWin(run, kRaceLevel, kRaceLevel);
}

TEST(RaceLevel, ARivalFinishingFirstFailsTheLevelOnce) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kRaceLevel);
    run.Open(kRaceLevel);
    run.Seconds(5.1);
    auto* rival = run.world.Find("chaser_0")->GetComponent<game::EnemyFollow>();
    // The rival swims its route round to the gate; the level stands while it does.
    double raced = 0.0;
    for (; raced < 15.0 && !rival->target.empty(); raced += GamePlayRun::kDeltaSeconds) {
        run.Frames(1);
        if (!rival->target.empty()) {
            ASSERT_FALSE(run.Visible("GameOverMenu")) << "still racing at " << raced << " s";
        }
    }
    EXPECT_TRUE(rival->target.empty()) << "the rival finishes";
    EXPECT_GT(raced, 4.0) << "a race, not a sprint";
    ExpectFail(run, kRaceLevel);
}

// Beaten, the rival swims on to its finish but comes to rest beside the gate, clear of the
// winner celebrating in it: over the whole celebration the two bodies never meet.
TEST(RaceLevel, ABeatenRivalComesToRestBesideTheGateClearOfTheWinner) {
    GamePlayRun run;
    run.store->SetInt("UnlockedLevels", kRaceLevel);
    run.Open(kRaceLevel);
    run.Seconds(5.1);
    SceneObject* rivalObject = run.world.Find("chaser_0");
    ASSERT_NE(rivalObject, nullptr);
    auto* rival = rivalObject->GetComponent<game::EnemyFollow>();
    SceneObject& player = *run.Controller().Player;
    const glm::vec3 gate = run.world.Find("Destination")->GetTransform().Position();
    // Each body reaches half a dolphin's length from its middle.
    const float bodies = game::kDolphinLength;
    auto apart = [&] {
        glm::vec3 d = rivalObject->GetTransform().Position() - player.GetTransform().Position();
        d.y = 0.0f;
        return glm::length(d);
    };
    float closestAfterTheWin = 100.0f;
    SwimTheCourseUntil(run, kRaceLevel, 18.0, [&] {
        if (run.Controller().OutcomeBegun()) closestAfterTheWin = std::min(closestAfterTheWin, apart());
    });
    ASSERT_TRUE(run.Visible("Win_Instructor"));
    ASSERT_FALSE(rival->target.empty()) << "the rival was still racing when the player won";
    glm::vec3 last = rivalObject->GetTransform().Position();
    float lastStep = 0.0f;
    for (int i = 0; i < static_cast<int>(4.0 / GamePlayRun::kDeltaSeconds) && !run.Visible("LevelCompleteMenu"); ++i) {
        run.Frames(1);
        closestAfterTheWin = std::min(closestAfterTheWin, apart());
        lastStep = glm::length(rivalObject->GetTransform().Position() - last);
        last = rivalObject->GetTransform().Position();
    }
    EXPECT_GT(closestAfterTheWin, bodies) << "the rival swims through the winner";
    EXPECT_LT(lastStep, 1e-4f) << "at rest by the end of the celebration";
    glm::vec3 fromGate = last - gate;
    fromGate.y = 0.0f;
    EXPECT_GT(glm::length(fromGate), 2.0f) << "out of the gate's ring";
    EXPECT_LT(glm::length(fromGate), 5.0f) << "beside the gate";
    EXPECT_FALSE(run.Visible("GameOverMenu"));
    ExpectWin(run, kRaceLevel, kRaceLevel);
}

}  // namespace
}  // namespace dp::test
