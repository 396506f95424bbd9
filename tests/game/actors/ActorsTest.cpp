// The world actors on small hand-made scenes: a controller with one level, a dolphin, and
// the actor under test, with real physics and animation.

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/actors/Billboard.h"
#include "game/actors/Destroy.h"
#include "game/actors/EnemyFollow.h"
#include "game/actors/FootballShooter.h"
#include "game/actors/Rotator.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/PlayerTriggers.h"

namespace dp::game {
namespace {

using glm::vec3;

// Length of a test frame in seconds: 50 frames make one second.
constexpr float kDt = 0.02f;

// A running world with one level, a full health bar and a dolphin. The constructor has already run
// a frame when it returns, so whatever an actor must find on its first frame has to be made in the
// build callback; objects made afterwards count as late arrivals.
struct Fixture {
    World world;
    LogCapture log;
    GameController* gc = nullptr;
    SceneObject* player = nullptr;
    Slider* health = nullptr;

    // The callback runs last inside the same Build, so it can use the player, the health bar and
    // the controller, and its objects are there for the first frame.
    explicit Fixture(std::function<void(Fixture&)> build = {}) {
        Log::SetStderrEnabled(false);
        world.AddSystem<PhysicsWorld>();
        world.AddSystem<AnimationSystem>();
        world.Build([&] {
            player = &world.CreateObject("Dolphin");
            player->SetTag("Player");
            // Far from the origin where the tests place their actors, so that no creature chases
            // or bites until a test moves the dolphin close.
            player->GetTransform().SetPosition({100.0f, 100.0f, 100.0f});
            player->AddComponent<PlayerTriggers>();
            health = &world.CreateObject("HealthBar").AddComponent<Slider>();
            health->SetValue(1.0f);
            auto& object = world.CreateObject("GameController");
            gc = &object.AddComponent<GameController>();
            gc->Characters = {player};
            gc->HealthBar = health;
            Levels level;
            // Five tasks to win: tests count down from here or complete all five to begin the
            // outcome.
            level.TaskCount = 5;
            gc->levels = {level};
            if (build) build(*this);
        });
        world.RunFrame(kDt);  // set-up and first frames
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kDt);
    }
    // Rounds instead of cutting off, so a quotient just under a whole number does not lose a
    // frame. 1.5 seconds are 75 frames.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kDt))); }
    SceneObject& Point(const std::string& name, vec3 at) {
        SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        return o;
    }
    // Reads the controller's own copy of the level, where completed tasks are taken off.
    int TasksLeft() const { return gc->levels[0].TaskCount; }
};

// --- ball launcher ------------------------------------------------------------------

TEST(FootballShooterAim, LaunchVelocityForTheFlightTimeUsesOnlyVerticalGravity) {
    // The horizontal speed is distance over time; the vertical one adds half of gravity times the
    // time. For (12, 2, 0) in 3 seconds that is 12 / 3 = 4 and 2 / 3 + 0.5 x 9.81 x 3 = 15.3817.
    struct Case {
        vec3 gravity, start, target;
        float time;
        bool ok;
        vec3 velocity;
    };
    // The last two cases are refused: a flight time of 0.01 seconds and a negative one. Both must
    // give a zero velocity along with the false result.
    const Case cases[] = {
        {{0, -9.81f, 0}, {0, 0, 0}, {12, 2, 0}, 3.0f, true, {4.0f, 15.3817f, 0.0f}},
        {{3, -9.81f, 2}, {0, 0, 0}, {12, 2, 0}, 3.0f, true, {4.0f, 15.3817f, 0.0f}},  // x and z of gravity ignored
        {{0, 9.81f, 0}, {1, 1, 1}, {1, 1, 7}, 2.0f, true, {0.0f, 9.81f, 3.0f}},       // its size, whichever way
        {{0, -9.81f, 0}, {0, 0, 0}, {12, 2, 0}, 0.01f, false, {0, 0, 0}},
        {{0, -9.81f, 0}, {0, 0, 0}, {12, 2, 0}, -1.0f, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.world.GetSystem<PhysicsWorld>()->SetGravity(c.gravity);
        auto& shooter = f.player->AddComponent<FootballShooter>();
        // Starts at a value no case expects, so a refused case shows that the output is set to
        // zero and not just left as it was.
        glm::vec3 v{7.0f};
        EXPECT_EQ(shooter.TryCalculateProjectileVelocity(c.start, c.target, c.time, v), c.ok) << c.time;
        EXPECT_LT(glm::distance(v, c.velocity), 1e-3f) << c.time;
    }
}

// Checks the formula against the physics: the computed velocity is given to a real body, and after
// the same 3 seconds the ball must be within 0.05 of the goal.
TEST(FootballShooterAim, ABallLaunchedAtThatVelocityLandsOnItsGoalAtTheFlightTime) {
    SceneObject* ball = nullptr;
    const vec3 start{-3.0f, 0.0f, 0.0f};
    const vec3 goal{-4.0f, 0.4f, 10.5f};
    Fixture f([&](Fixture& fx) {
        ball = &fx.Point("Ball", start);
        ball->AddComponent<SphereCollider>().radius = 0.4f;
        // Gravity stays off until launch, or the ball would begin to fall in the frame the fixture
        // runs and leave from the wrong place.
        ball->AddComponent<Rigidbody>().useGravity = false;
    });
    auto& shooter = f.player->AddComponent<FootballShooter>();
    vec3 v{0.0f};
    ASSERT_TRUE(shooter.TryCalculateProjectileVelocity(start, goal, 3.0f, v));
    auto* body = ball->GetComponent<Rigidbody>();
    body->useGravity = true;
    body->SetVelocity(v);
    // Half of the flight. With a gravity of 9.81 the ball is then about 11 units up, well over the
    // 5 asked for.
    f.Seconds(1.5);
    EXPECT_GT(ball->GetTransform().Position().y, 5.0f) << "a lob, not a roll";
    f.Seconds(1.5);
    EXPECT_LT(glm::distance(ball->GetTransform().Position(), goal), 0.05f);
}

// The shooter gathers its goals and balls by tag when the scene starts. Plain character order
// would put GOAL3 first; ignoring case gives Goal1, goal2, GOAL3.
TEST(FootballShooterSetUp, GoalsSortByNameIgnoringCaseAndOnlyActiveOnesCount) {
    std::vector<SceneObject*> made;
    Fixture f([&](Fixture& fx) {
        for (const char* name : {"goal2", "Goal1", "GOAL3", "Goal0"}) {
            SceneObject& g = fx.Point(name, {0, 0, 0});
            g.SetTag("Goal");
            made.push_back(&g);
        }
        made.back()->SetActive(false);  // activated later: not a goal of this scene
        for (int i = 0; i < 3; ++i) fx.Point("Ball" + std::to_string(i), {0, 0, 0}).SetTag("Football");
        fx.player->AddComponent<FootballShooter>();
    });
    // Activated after the shooter has gathered its goals: a further frame must not add it to the
    // list.
    made.back()->SetActive(true);
    f.Frames(1);
    auto* shooter = f.player->GetComponent<FootballShooter>();
    std::vector<std::string> names;
    for (const auto& g : shooter->Goal) names.push_back(g->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Goal1", "goal2", "GOAL3"}));
    ASSERT_EQ(shooter->Ball.size(), 3u);
    EXPECT_EQ(shooter->Ball[0]->Name(), "Ball0");
}

// Two dolphins try to shoot: the one in the controller's list and one outside it. Neither may
// launch the ball or count the advert as watched.
TEST(FootballShooterShoot, NothingIsLaunchedWithoutTheAdvertOrFromADolphinNotInPlay) {
    SceneObject* ball = nullptr;
    SceneObject* other = nullptr;
    Fixture f([&](Fixture& fx) {
        ball = &fx.Point("Ball", {0, 0, 0});
        ball->SetTag("Football");
        ball->AddComponent<Rigidbody>().useGravity = false;
        fx.Point("Goal1", {0, 0, 10}).SetTag("Goal");
        fx.player->AddComponent<FootballShooter>();
        other = &fx.Point("OtherDolphin", {0, 0, 0});
        other->AddComponent<FootballShooter>();
    });
    for (SceneObject* dolphin : {f.player, other}) {
        auto* shooter = dolphin->GetComponent<FootballShooter>();
        shooter->ball = ball;
        shooter->Shoot();  // no ads facade in this scene: the advert cannot be shown
        f.Frames(1);
        // The ball's gravity was turned off in the build, so finding it still off shows that no
        // launch took place.
        EXPECT_FALSE(ball->GetComponent<Rigidbody>()->useGravity) << dolphin->Name();
        EXPECT_FALSE(shooter->IsRewardedWatched());
    }
}

// --- chasers and rivals -------------------------------------------------------------

struct Chase {
    // Set by the fixture's build, so declared (and initialised) before it.
    SceneObject* creature = nullptr;
    EnemyFollow* follow = nullptr;
    // Comes last because its constructor runs the callback that fills in the two pointers above.
    Fixture f;

    // Makes a creature with the given tag and a waypoint object for each route point. The callback
    // refers to the constructor's parameters, which are still there because the fixture calls it
    // during its own construction.
    Chase(const std::string& tag, std::vector<vec3> route, vec3 at = {0, 0, 0})
        : f([&](Fixture& fx) {
              creature = &fx.Point("Creature", at);
              creature->SetTag(tag);
              follow = &creature->AddComponent<EnemyFollow>();
              for (std::size_t i = 0; i < route.size(); ++i)
                  follow->target.emplace_back(&fx.Point("wp" + std::to_string(i), route[i]));
              // The tests tell swimming from biting by these two state names.
              AnimatorState swim, bite;
              swim.name = "SwimForward";
              bite.name = "BiteForward";
              AnimatorLayer base;
              base.states = {swim, bite};
              auto controller = std::make_shared<AnimatorController>();
              controller->layers = {base};
              creature->AddComponent<Animator>(controller);
          }) {
        // Set only after the fixture's first frame, so the creature is still at its starting place
        // and on its first waypoint when a test begins.
        f.gc->isInstructionDone = true;
    }
    vec3 Position() const { return creature->GetTransform().Position(); }
    void PlayerAt(vec3 p) { f.player->GetTransform().SetPosition(p); }
};

// The speed is 1.5 units a second: x is about 9 after 6 seconds. A waypoint counts as reached
// about half a unit short of it, so the switch comes at 9.5 / 1.5 = 6.33 seconds, between the two
// checks.
TEST(EnemyFollowRoute, DefaultSpeedCoversTenUnitsInAboutSixPointThreeSeconds) {
    Chase c("Danger", {{10, 0, 0}, {10, 0, 50}});
    c.f.Seconds(6.0);
    EXPECT_EQ(c.follow->CurrentTargetIndex(), 0);
    EXPECT_NEAR(c.Position().x, 9.0f, 0.05f);
    c.f.Seconds(0.5);
    EXPECT_EQ(c.follow->CurrentTargetIndex(), 1);
    EXPECT_GT(glm::dot(c.creature->GetTransform().Forward(), vec3(0, 0, 1)), 0.5f) << "turns to the next waypoint";
}

// The cases at 4.9 and 5.1 stand on either side of the chase range of 5. A rival keeps to its
// route even with the dolphin one unit away.
TEST(EnemyFollowRoute, OnlyAPredatorChasesInRangeAndItResumesTheSameWaypoint) {
    struct Case {
        const char* tag;
        float playerDistance;
        bool towardsPlayer;
    };
    // Route: the first waypoint is where the creature starts (passed at once), the second
    // lies in -x; the dolphin is in +x.
    for (const Case& k : {Case{"Danger", 4.9f, true}, Case{"Danger", 5.1f, false}, Case{"Rival", 3.0f, false},
                          Case{"Rival", 1.0f, false}}) {
        Chase c(k.tag, {{0, 0, 0}, {-10, 0, 0}, {-10, 0, -10}});
        // Lets the creature pass its first waypoint while the dolphin is still far off, so the
        // chase begins with the second one as its target.
        c.f.Frames(1);
        ASSERT_EQ(c.follow->CurrentTargetIndex(), 1);
        c.PlayerAt({k.playerDistance, 0, 0});
        const float before = c.Position().x;
        c.f.Frames(10);
        // The waypoint lies in -x and the dolphin in +x, so the sign of the movement alone tells
        // chasing from patrolling.
        EXPECT_EQ(c.Position().x > before, k.towardsPlayer) << k.tag << " at " << k.playerDistance;
        EXPECT_EQ(c.follow->CurrentTargetIndex(), 1);
    }
    // Out of range again, the predator heads for the waypoint it left.
    Chase c("Danger", {{0, 0, 0}, {-10, 0, 0}});
    c.f.Frames(1);
    c.PlayerAt({4.0f, 0, 0});
    c.f.Seconds(1.0);
    c.PlayerAt({20.0f, 0, 0});
    // Where the chase ended. Swimming back for a second at 1.5 units a second is more than the one
    // unit required.
    const float chased = c.Position().x;
    c.f.Seconds(1.0);
    EXPECT_LT(c.Position().x, chased - 1.0f);
    EXPECT_EQ(c.follow->CurrentTargetIndex(), 1);
}

// A dolphin 0.4 away is bitten and one 0.6 away is chased. While it bites, the creature neither
// closes in nor heads for its waypoint.
TEST(EnemyFollowBite, BitesWithoutMovingUntilTheDolphinLeaves) {
    Chase c("Danger", {{-10, 0, 0}});
    c.PlayerAt({0.4f, 0, 0});
    const float before = c.f.health->Value();
    c.f.Frames(10);
    EXPECT_EQ(c.Position(), vec3(0, 0, 0));
    EXPECT_TRUE(c.creature->GetComponent<Animator>()->IsInState("BiteForward"));
    // 0.54 of health a second for 10 frames of 0.02 seconds is 0.108.
    EXPECT_NEAR(before - c.f.health->Value(), 0.54f * 10 * kDt, 1e-4f) << "0.009 per 1/60 s of the bite";
    EXPECT_TRUE(c.f.player->GetComponent<PlayerTriggers>()->DamagePulseRunning());
    // Out of biting reach but well inside the chase range, so the creature must swim towards +x
    // and not to its waypoint in -x.
    c.PlayerAt({0.6f, 0, 0});
    c.f.Frames(2);
    EXPECT_TRUE(c.creature->GetComponent<Animator>()->IsInState("SwimForward"));
    EXPECT_GT(c.Position().x, 0.0f) << "chasing again";
}

// The same second of biting costs the same health at any frame rate: 0.009 per sixtieth.
TEST(EnemyFollowBite, ASecondOfBitingCostsTheSameAtEveryFrameRate) {
    for (const int fps : {30, 60, 120, 144}) {
        Chase c("Danger", {{-10, 0, 0}});
        c.PlayerAt({0.4f, 0, 0});
        const float before = c.f.health->Value();
        // Runs one second in frames of 1 / fps instead of kDt. The full bar loses 0.54 and keeps
        // 0.46, so the bottom of its range cannot hide a difference.
        for (int i = 0; i < fps; ++i) c.f.world.RunFrame(1.0f / static_cast<float>(fps));
        EXPECT_NEAR(before - c.f.health->Value(), 0.54f, 1e-3f) << fps << " fps";
    }
}

// While game time stands still (a menu is up) a creature neither moves, bites, passes a
// waypoint nor starts the damage pulse, and play picks up where it stood.
TEST(EnemyFollowBite, NothingHappensWhileTimeStandsStill) {
    // Each case would move, bite or pass a waypoint in its first frame if time were running. All
    // creatures start at the origin, which is also the position expected at the end.
    struct Case {
        const char* tag;
        vec3 player;
        std::vector<vec3> route;
    };
    const Case cases[] = {
        {"Danger", {0.4f, 0, 0}, {{-10, 0, 0}}},    // biting
        {"Danger", {3.0f, 0, 0}, {{-10, 0, 0}}},    // chasing
        {"Danger", {50, 0, 0}, {{-10, 0, 0}}},      // patrolling
        {"Danger", {50, 0, 0}, {{0, 0, 0}}},        // at its only waypoint
        {"Rival", {0.3f, 0, 0}, {{0, 0, 0}, {0, 0, 9}}},  // a rival biting at its first waypoint
    };
    for (const Case& k : cases) {
        Chase c(k.tag, k.route);
        c.PlayerAt(k.player);
        // Stopped before the first frame after the intro, so the 60 frames below all have a game
        // time step of zero.
        c.f.world.GetTime().SetTimeScale(0.0f);
        const float health = c.f.health->Value();
        const int waypoint = c.follow->CurrentTargetIndex();
        c.f.Frames(60);
        // Compared exactly: with no time passing, even a tiny drift would mean that some step
        // ignores the time scale.
        EXPECT_EQ(c.Position(), vec3(0, 0, 0)) << k.tag << " " << k.player.x;
        EXPECT_EQ(c.f.health->Value(), health) << k.tag << " " << k.player.x;
        EXPECT_EQ(c.follow->CurrentTargetIndex(), waypoint) << k.tag << " " << k.player.x;
        EXPECT_FALSE(c.f.player->GetComponent<PlayerTriggers>()->DamagePulseRunning()) << k.tag;
        EXPECT_FALSE(c.f.gc->OutcomeBegun()) << k.tag;
    }
}

// A won level takes no harm: predators rest, nothing bites, no pulse, and a rival swims
// on to its finish without losing the level.
TEST(EnemyFollowBite, AfterAWinNothingBitesAndPredatorsRest) {
    // Both kinds are already biting when the level is won. The predator then stays where it is,
    // while the rival swims on along its route.
    for (const char* tag : {"Danger", "Rival"}) {
        Chase c(tag, {{0, 0, 0}, {0, 0, 3}});
        c.PlayerAt({0.3f, 0, 0});
        c.f.Frames(5);
        ASSERT_TRUE(c.creature->GetComponent<Animator>()->IsInState("BiteForward")) << tag;
        // Completes all five tasks of the fixture's level, which begins the outcome.
        for (int i = 0; i < 5; ++i) c.f.gc->TaskCompleted();
        ASSERT_TRUE(c.f.gc->OutcomeBegun());
        // Taken after the win, so the health lost to the earlier bites does not count.
        const float health = c.f.health->Value();
        const vec3 at = c.Position();
        c.f.Seconds(3.6);  // the pulse of the last bite before the win has run out
        EXPECT_EQ(c.f.health->Value(), health) << tag;
        EXPECT_FALSE(c.f.player->GetComponent<PlayerTriggers>()->DamagePulseRunning()) << tag;
        EXPECT_FALSE(c.creature->GetComponent<Animator>()->IsInState("BiteForward")) << tag;
        if (std::string(tag) == "Danger") {
            EXPECT_EQ(c.Position(), at) << "a predator rests";
        } else {
            // Together with the 3.6 seconds before, this is more than enough for a route of 3
            // units at 1.5 units a second.
            c.f.Seconds(2.0);
            EXPECT_TRUE(c.follow->target.empty()) << "the rival finished its route";
            // Beside its finish, on the side away from the winner at +x.
            EXPECT_NEAR(glm::distance(c.Position(), vec3(-c.follow->finishAside, 0, 3)), 0.0f, c.follow->stoppingDistance + 0.01f);
            // The time scale still at 1 shows that the rival's finish did not set off a second
            // outcome.
            EXPECT_EQ(c.f.world.GetTime().TimeScale(), 1.0f) << "its finish does not fail the won level";
        }
    }
}

// In 4 seconds the creature could swim 6 units, twice the way, so it has to stop near its only
// waypoint and keep index 0.
TEST(EnemyFollowRoute, APredatorWithOneWaypointStaysThere) {
    Chase c("Danger", {{3, 0, 0}});
    c.f.Seconds(4.0);
    EXPECT_LT(glm::distance(c.Position(), vec3(3, 0, 0)), 0.51f);
    EXPECT_EQ(c.follow->CurrentTargetIndex(), 0);
}

// After half a second the rival has swum 0.75 units and is short of the finish at 2. A second
// later it has passed it: the level is lost, and the emptied route marks the rival as finished.
TEST(EnemyFollowRace, ARivalPassingItsLastWaypointLosesTheLevelAndRests) {
    Chase c("Rival", {{0, 0, 1}, {0, 0, 2}});
    c.f.Seconds(0.5);
    EXPECT_FALSE(c.f.gc->OutcomeBegun());
    c.f.Seconds(1.0);
    EXPECT_TRUE(c.follow->target.empty());
    EXPECT_TRUE(c.f.gc->OutcomeBegun());
    const vec3 rest = c.Position();
    // Close enough to be bitten by a creature still in play, so unchanged health shows that the
    // finished rival rests.
    c.PlayerAt(rest + vec3(0.3f, 0, 0));
    const float health = c.f.health->Value();
    c.f.Frames(5);
    EXPECT_EQ(c.Position(), rest);
    EXPECT_EQ(c.f.health->Value(), health) << "a finished rival no longer bites";
}

// A rival racing down its lane toward a dolphin in its way swims round it, never into its
// room, and still finishes first; and the dolphin's dodging is not needed for that.
TEST(EnemyFollowRace, ARacingRivalGoesRoundTheDolphinInItsWayAndStillFinishes) {
    // The dolphin stands straight ahead, a little to one side, and further off on the other side.
    for (const float across : {0.0f, 0.6f, -1.5f}) {
        Chase c("Rival", {{0, 0, 0}, {0, 0, 20}});
        c.follow->moveSpeed = 15.0f;
        c.PlayerAt({across, 0, 9});
        float closest = 100.0f;
        int frames = 0;
        // Ends as soon as the route is emptied. The limit of 600 frames, 12 seconds, keeps a rival
        // that gets stuck from hanging the test.
        for (; frames < 600 && !c.follow->target.empty(); ++frames) {
            c.f.Frames(1);
            const vec3 d = c.Position() - c.f.player->GetTransform().Position();
            // Height is left out: only the distance in the horizontal plane counts. The smallest
            // one is kept over every frame, since a look at the end would miss a brush in passing.
            closest = std::min(closest, glm::length(vec3(d.x, 0, d.z)));
        }
        EXPECT_TRUE(c.follow->target.empty()) << across;
        EXPECT_TRUE(c.f.gc->OutcomeBegun()) << "it won, " << across;
        EXPECT_GT(closest, c.follow->keepClear - 0.05f) << across;
        // The rival covers 7.5 units a second at this moveSpeed, so 20 units take 2.67 seconds.
        // One second more is allowed for the way round.
        EXPECT_LT(frames * kDt, 20.0f / 7.5f + 1.0f) << "hardly slowed, " << across;
    }
}

// The dolphin is within biting reach and a waypoint lies ahead, so only the unfinished intro can
// hold the creature still.
TEST(EnemyFollowRace, NothingMovesOrBitesBeforeTheIntroEnds) {
    Chase c("Danger", {{10, 0, 0}});
    // Undoes what the Chase constructor set; no frame has run in between.
    c.f.gc->isInstructionDone = false;
    c.PlayerAt({0.3f, 0, 0});
    c.f.Seconds(1.0);
    EXPECT_EQ(c.Position(), vec3(0, 0, 0));
    EXPECT_EQ(c.f.health->Value(), 1.0f);
}

// --- goal trigger ---------------------------------------------------------------------

struct GoalScene {
    // A goal with a trigger box at z = 20 and, if asked for, an effect and pins for it to set off.
    // The pointers to those two stay null without them.
    SceneObject* goal = nullptr;
    SceneObject* effect = nullptr;
    Animator* pins = nullptr;
    std::unique_ptr<Fixture> f;

    explicit GoalScene(bool withFields) {
        f = std::make_unique<Fixture>([&](Fixture& fx) {
            goal = &fx.Point("GoalMouth", {0, 0, 20});
            goal->AddComponent<BoxCollider>().isTrigger = true;
            auto& destroy = goal->AddComponent<Destroy>();
            if (!withFields) return;
            effect = &fx.Point("Burst", {0, 0, 0});
            // An inactive template: the goal puts out a copy, and the template itself is never
            // shown.
            effect->SetActive(false);
            SceneObject& rack = fx.Point("Pins", {0, 0, 21});
            AnimatorState standing, fallen;
            standing.name = "Standing";
            fallen.name = "Fallen";
            // With a length of one second, the normalised time of the fall can be read as seconds.
            fallen.lengthSeconds = 1.0f;
            AnimatorLayer base;
            base.states = {standing, fallen};
            // The trigger leads from Standing to Fallen, and no transition leads back.
            base.transitions = {{"Fall", "Standing", "Fallen", 0.0f}};
            auto controller = std::make_shared<AnimatorController>();
            controller->layers = {base};
            controller->triggers = {"Fall"};
            pins = &rack.AddComponent<Animator>(controller);
            destroy.DestroyParticle = effect;
            destroy.Pins_AnimationController = pins;
        });
    }
    // Puts a tagged ball in the middle of the goal's trigger and runs three frames for the physics
    // to report it. The object can still be read afterwards, because a ball that is taken is
    // deactivated and not destroyed.
    SceneObject& Arrive(const std::string& tag) {
        SceneObject& o = f->world.CreateObject("Arrival");
        o.SetTag(tag);
        o.AddComponent<SphereCollider>().radius = 0.3f;
        o.GetTransform().SetPosition({0, 0, 20});
        f->Frames(3);
        return o;
    }
};

// Tags that come close, such as "Ball" and "Goal", must leave the ball, the task count, the pins
// and the effect as they were. Each tag gets a fresh scene.
TEST(DestroyGoal, OnlyAFootballIsTakenAndEachOneCompletesATask) {
    for (const char* tag : {"Player", "Ball", "Untagged", "Goal"}) {
        GoalScene s(true);
        SceneObject& o = s.Arrive(tag);
        EXPECT_TRUE(o.ActiveSelf()) << tag;
        EXPECT_EQ(s.f->TasksLeft(), 5) << tag;
        EXPECT_TRUE(s.pins->IsInState("Standing")) << tag;
        // Find passes over inactive objects, so null means that no copy of the effect was made.
        EXPECT_EQ(s.f->world.Find("Burst"), nullptr) << tag;
    }
    GoalScene bare(false);
    EXPECT_FALSE(bare.Arrive("Football").ActiveSelf());
    EXPECT_EQ(bare.f->TasksLeft(), 4) << "no effect or pins needed";
}

TEST(DestroyGoal, TheFirstBallTopplesThePinsAndLaterOnesDoNotStandThemUpAgain) {
    GoalScene s(true);
    SceneObject& first = s.Arrive("Football");
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(s.f->TasksLeft(), 4);
    EXPECT_TRUE(s.pins->IsInState("Fallen"));
    SceneObject* burst = s.f->world.Find("Burst");  // only the copy is active
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetTransform().Position(), vec3(0, 0, 20)) << "where the ball arrived";
    s.f->Seconds(0.5);
    // Noted half a second into the fall. Had the second ball started it over, the time would be
    // only a few frames, about 0.06, when it is checked again.
    const float fallen = s.pins->NormalisedTime();
    EXPECT_GT(fallen, 0.3f);
    s.Arrive("Football");
    EXPECT_EQ(s.f->TasksLeft(), 3);
    EXPECT_TRUE(s.pins->IsInState("Fallen"));
    EXPECT_GE(s.pins->NormalisedTime(), fallen) << "the fall is not played over";
}

// --- rotator and billboard --------------------------------------------------------------

TEST(RotatorSpin, TurnsAboutItsOwnAxisAtRateTimesSpeedAndStopsWhenTimeStands) {
    // The kept axis tells which way the object turned: a spin about one of its own axes leaves
    // that axis in place and swings the other two.
    struct Case {
        int axis;
        vec3 (*kept)(const Transform&);  // the own axis the spin leaves in place
    };
    const Case cases[] = {
        {0, [](const Transform& t) { return t.Right(); }},
        {1, [](const Transform& t) { return t.Up(); }},
        {2, [](const Transform& t) { return t.Forward(); }},
        {7, [](const Transform& t) { return t.Forward(); }},  // any other value spins about z
    };
    for (const Case& c : cases) {
        SceneObject* o = nullptr;
        Fixture f([&](Fixture& fx) {
            o = &fx.Point("Spinner", {0, 0, 0});
            o->GetTransform().SetEulerAngles({20.0f, 30.0f, 0.0f});  // its own axes are not the world's
            auto& r = o->AddComponent<Rotator>();
            r.angle = static_cast<Angles>(c.axis);
            r.rotateAngle = 90.0f;
            // 90 degrees times a speed of 2 is 180 degrees a second, so half a second turns the
            // object by 90.
            r.speed = 2.0f;
        });
        // Read from the tilted object itself, so a spin about the world's axis would move it and
        // fail the check below.
        const vec3 axis = c.kept(o->GetTransform());
        const glm::quat before = o->GetTransform().Rotation();
        f.Seconds(0.5);
        EXPECT_NEAR(Angle(before, o->GetTransform().Rotation()), 90.0f, 0.5f) << c.axis;
        EXPECT_GT(glm::dot(c.kept(o->GetTransform()), axis), 0.999f) << c.axis;
        // With time stopped the rotation must stay as it is for the same number of frames.
        f.world.GetTime().SetTimeScale(0.0f);
        const glm::quat frozen = o->GetTransform().Rotation();
        f.Seconds(0.5);
        EXPECT_NEAR(Angle(frozen, o->GetTransform().Rotation()), 0.0f, 0.01f) << c.axis;
    }
}

// The sign's forward points away from the camera: with the camera at +z it looks to -z. The camera
// is looked up once, and the sign goes on following that object.
TEST(BillboardFacing, TurnsItsBackToTheCameraFoundOnTheFirstFrame) {
    SceneObject* sign = nullptr;
    SceneObject* camera = nullptr;
    Fixture f([&](Fixture& fx) {
        camera = &fx.Point("Camera", {0, 0, 10});
        camera->SetTag(Camera::kMainCameraTag);
        camera->AddComponent<Camera>();
        sign = &fx.Point("Sign", {0, 0, 0});
        sign->AddComponent<Billboard>();
    });
    f.Frames(1);
    EXPECT_GT(glm::dot(sign->GetTransform().Forward(), vec3(0, 0, -1)), 0.999f);
    // Another camera becomes the view; the sign keeps to the first one, wherever it goes.
    camera->GetComponent<Camera>()->SetEnabled(false);
    SceneObject& second = f.world.CreateObject("Camera2");
    second.SetTag(Camera::kMainCameraTag);
    second.AddComponent<Camera>();
    // The two cameras now ask for different directions: following this one would turn the sign to
    // -x, following the first one to +z.
    second.GetTransform().SetPosition({10, 0, 0});
    camera->GetTransform().SetPosition({0, 0, -10});
    f.Frames(2);
    EXPECT_GT(glm::dot(sign->GetTransform().Forward(), vec3(0, 0, 1)), 0.999f);
}

// The fixture has already run the first frame when the camera is made, so the sign has missed its
// one lookup and keeps the 45 degrees it was given.
TEST(BillboardFacing, WithoutAMainCameraOnTheFirstFrameItNeverTurns) {
    SceneObject* sign = nullptr;
    Fixture f([&](Fixture& fx) {
        sign = &fx.Point("Sign", {0, 0, 0});
        sign->GetTransform().SetEulerAngles({0, 45, 0});
        sign->AddComponent<Billboard>();
    });
    SceneObject& late = f.world.CreateObject("LateCamera");
    late.SetTag(Camera::kMainCameraTag);
    late.AddComponent<Camera>();
    // A sign that did find this camera would turn to face -z, far from the 45 degrees checked
    // below.
    late.GetTransform().SetPosition({0, 0, 10});
    f.Frames(3);
    EXPECT_NEAR(sign->GetTransform().EulerAngles().y, 45.0f, 0.01f);
}

}  // namespace
}  // namespace dp::game
