// The trainer's throws on a hand-made scene: a turning pivot with the thrower on a child,
// landing points with markers, and a fish template.

#include "game/actors/TrainerProperties.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"

namespace dp::game {
namespace {

// Checks how TrainerProperties throws fish and turns its pivot, in a small world that a test steps
// frame by frame. Fixture puts the component on a child of the pivot and gives each landing
// position a point and an unlit marker under the same index. A test lights a marker with
// ChooseTarget, throws with ThrowFishAtRandomTarget, then runs frames until the flight should be
// over. The thrown copies are found again by name through Fish(), and what is compared is their
// position, their active state and the markers.
struct Fixture {
    World world;
    LogCapture log;
    SceneObject* pivot = nullptr;
    TrainerProperties* trainer = nullptr;
    SceneObject* fishTemplate = nullptr;
    std::vector<SceneObject*> points;
    std::vector<SceneObject*> markers;

    explicit Fixture(std::vector<glm::vec3> landing, glm::vec3 trainerAt = glm::vec3(0.0f)) {
        Log::SetStderrEnabled(false);
        world.Build([&] {
            pivot = &world.CreateObject("TrainerBody");
            pivot->GetTransform().SetPosition(trainerAt);
            SceneObject& model = world.CreateObject("TrainerModel", pivot);
            trainer = &model.AddComponent<TrainerProperties>();
            fishTemplate = &world.CreateObject("Fish");
            // The template is inactive, yet a thrown copy is expected to be active, so the throw
            // has to switch its copy on.
            fishTemplate->SetActive(false);
            trainer->fishPrefab = fishTemplate;
            // Points and markers are appended in step, so the trainer's randomIndex also indexes
            // points and markers here. An empty landing list leaves both target lists empty.
            for (std::size_t i = 0; i < landing.size(); ++i) {
                SceneObject& p = world.CreateObject("Point" + std::to_string(i));
                p.GetTransform().SetPosition(landing[i]);
                SceneObject& m = world.CreateObject("Marker" + std::to_string(i));
                m.SetActive(false);
                points.push_back(&p);
                markers.push_back(&m);
                trainer->fishTargets.emplace_back(&p);
                trainer->TargetParticles.emplace_back(&m);
            }
        });
        world.RunFrame(0.02f);
    }

    // The fish copies made so far (every object named like the template, not the template).
    std::vector<SceneObject*> Fish() const {
        std::vector<SceneObject*> out;
        // The template carries the same name as its copies, so it is told apart by address. Landed
        // copies are inactive but still listed, which lets a test read where they ended.
        for (SceneObject* o : world.Objects())
            if (o->Name() == "Fish" && o != fishTemplate) out.push_back(o);
        return out;
    }
};

TEST(TrainerThrow, TheWorkedArcStartsAboveTheTrainerPeaksOverTheMidpointAndLandsAtTheFlightTime) {
    Fixture f({{10.0f, 0.0f, 0.0f}});
    f.trainer->fishMoveSpeed = 5.0f;
    f.trainer->ChooseTarget();
    EXPECT_TRUE(f.markers[0]->ActiveSelf());
    // The flight starts one unit above the trainer, at (0, 1, 0). The way to (10, 0, 0) is
    // sqrt(101), about 10.05 units, so at speed 5 it takes about 2.01 s and dt is about 0.0201 s.
    const float duration = std::sqrt(101.0f) / 5.0f;  // |(10, -1, 0)| / speed
    const float dt = duration / 100.0f;
    f.world.RunFrame(dt);  // not yet thrown: the first frame only turns
    f.trainer->ThrowFishAtRandomTarget();
    const auto fish = f.Fish();
    ASSERT_EQ(fish.size(), 1u);
    SceneObject& flying = *fish.front();
    EXPECT_TRUE(flying.ActiveSelf());
    // The routine ran to its first wait with this frame's delta: one step along already.
    for (int i = 1; i < 50; ++i) f.world.RunFrame(dt);
    const glm::vec3 half = flying.GetTransform().Position();
    EXPECT_NEAR(half.x, 5.0f, 1e-3f);
    EXPECT_NEAR(half.y, 2.0f, 1e-3f);  // 1.5 above the line's midpoint (5, 0.5, 0)
    EXPECT_NEAR(half.z, 0.0f, 1e-4f);
    // These 49 frames bring the flight to step 99, one short of its end.
    for (int i = 0; i < 49; ++i) f.world.RunFrame(dt);
    EXPECT_TRUE(flying.ActiveSelf()) << "still in the air just before the flight time";
    EXPECT_TRUE(f.markers[0]->ActiveSelf());
    f.world.RunFrame(dt);  // the flight time is reached ...
    f.world.RunFrame(dt);  // ... and the next pass ends the flight
    EXPECT_FALSE(flying.ActiveSelf());
    EXPECT_FALSE(f.markers[0]->ActiveSelf());
    const glm::vec3 landed = flying.GetTransform().Position();
    EXPECT_FLOAT_EQ(landed.x, 10.0f);
    EXPECT_FLOAT_EQ(landed.y, 0.0f);
    EXPECT_FLOAT_EQ(landed.z, 0.0f);
}

// A fish given time to float stays on its point after the landing, marker out, for that
// many seconds of game time (none pass while time stands still), then goes.
TEST(TrainerThrow, ALandedFishFloatsOnItsPointForItsTimeThenGoes) {
    Fixture f({{4.0f, 1.0f, 0.0f}});
    f.trainer->fishMoveSpeed = 4.0f;  // a one-second flight
    f.trainer->landedFishSeconds = 2.0f;
    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    SceneObject& fish = *f.Fish().front();
    for (int i = 0; i < 51; ++i) f.world.RunFrame(0.02f);
    EXPECT_EQ(fish.GetTransform().Position(), glm::vec3(4.0f, 1.0f, 0.0f));
    EXPECT_FALSE(f.markers[0]->ActiveSelf()) << "the marker goes out at the landing";
    EXPECT_TRUE(fish.ActiveSelf()) << "the fish floats";
    f.world.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 200; ++i) f.world.RunFrame(0.02f);
    EXPECT_TRUE(fish.ActiveSelf()) << "paused time does not count";
    f.world.GetTime().SetTimeScale(1.0f);
    for (int i = 0; i < 95; ++i) f.world.RunFrame(0.02f);
    EXPECT_TRUE(fish.ActiveSelf());
    for (int i = 0; i < 10; ++i) f.world.RunFrame(0.02f);
    EXPECT_FALSE(fish.ActiveSelf());
    EXPECT_EQ(fish.GetTransform().Position(), glm::vec3(4.0f, 1.0f, 0.0f));
}

TEST(TrainerThrow, ALandingPointAtTheStartEndsTheFlightOnTheFirstFrame) {
    // The point equals the start of the flight, one above a trainer at the origin, so the distance
    // and the flight time are both zero.
    Fixture f({{0.0f, 1.0f, 0.0f}});
    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    ASSERT_EQ(f.Fish().size(), 1u);
    f.world.RunFrame(0.02f);
    EXPECT_FALSE(f.Fish().front()->ActiveSelf());
    EXPECT_EQ(f.Fish().front()->GetTransform().Position(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(f.markers[0]->ActiveSelf());
}

TEST(TrainerThrow, AFishDestroyedInFlightLeavesItsMarkerLitAndOneDeactivatedElsewhereStillLands) {
    Fixture f({{6.0f, 0.0f, 0.0f}});
    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    f.world.Destroy(*f.Fish().front());
    // 150 frames of 0.02 s are 3 s. The way is sqrt(37), about 6.08 units, so any speed above
    // about 2.03 would have finished the flight.
    for (int i = 0; i < 150; ++i) f.world.RunFrame(0.02f);
    EXPECT_TRUE(f.markers[0]->ActiveSelf());

    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    // The destroyed copy has left the world's list by now, so the front entry is the second fish.
    SceneObject& eaten = *f.Fish().front();
    f.world.RunFrame(0.02f);
    eaten.SetActive(false);  // eaten by the dolphin mid-flight
    for (int i = 0; i < 150; ++i) f.world.RunFrame(0.02f);
    // Being inactive does not stop the flight: the copy is still carried to the point, and the
    // landing puts out the marker.
    EXPECT_EQ(eaten.GetTransform().Position(), glm::vec3(6.0f, 0.0f, 0.0f));
    EXPECT_FALSE(f.markers[0]->ActiveSelf());
}

// The next throw's point is chosen while the last fish is still in the air. Its landing
// puts out its own point's marker; the newly lit one stays lit for the fish to come, so a
// player standing in the sparkles is where that fish lands.
TEST(TrainerThrow, ALandingPutsOutItsOwnPointsMarkerAndLeavesTheNextOneLit) {
    Fixture f({{5.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}});
    // Choose until the two picks differ; the random source is the world's, seeded.
    f.trainer->ChooseTarget();
    const int first = f.trainer->randomIndex;
    f.trainer->ThrowFishAtRandomTarget();
    int second = first;
    for (int tries = 0; tries < 32 && second == first; ++tries) {
        f.trainer->ChooseTarget();
        second = f.trainer->randomIndex;
        // As in play, every choice is followed by its throw; only the last is still to come.
        if (second == first) f.trainer->ThrowFishAtRandomTarget();
    }
    ASSERT_NE(first, second);
    for (int i = 0; i < 150; ++i) f.world.RunFrame(0.02f);
    EXPECT_FALSE(f.Fish().front()->ActiveSelf());
    EXPECT_FALSE(f.markers[static_cast<std::size_t>(first)]->ActiveSelf()) << "the landed fish's point goes out";
    EXPECT_TRUE(f.markers[static_cast<std::size_t>(second)]->ActiveSelf()) << "the next fish's point stays lit";
    // The fish still flew to the point chosen when it was thrown.
    EXPECT_EQ(f.Fish().front()->GetTransform().Position(), f.points[static_cast<std::size_t>(first)]->GetTransform().Position());

    f.trainer->ThrowFishAtRandomTarget();
    for (int i = 0; i < 150; ++i) f.world.RunFrame(0.02f);
    EXPECT_FALSE(f.markers[static_cast<std::size_t>(second)]->ActiveSelf()) << "and goes out when its fish lands";
}

// Play ends between a choice and its throw: the chosen point goes dark, while a point a
// fish is still flying to stays lit until it lands.
TEST(TrainerThrow, AForgoneThrowPutsOutItsPointUnlessAFishIsStillOnItsWay) {
    Fixture f({{5.0f, 0.0f, 0.0f}});
    f.trainer->ChooseTarget();
    f.trainer->ForgoThrow();
    EXPECT_FALSE(f.markers[0]->ActiveSelf());
    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    f.trainer->ChooseTarget();
    f.trainer->ForgoThrow();
    EXPECT_TRUE(f.markers[0]->ActiveSelf()) << "the thrown fish is still on its way";
    for (int i = 0; i < 100; ++i) f.world.RunFrame(0.02f);
    EXPECT_FALSE(f.markers[0]->ActiveSelf());
}

// The same point chosen twice in a row: the first fish's landing leaves it lit for the
// second, whose landing puts it out.
TEST(TrainerThrow, APointChosenAgainStaysLitUntilTheLastFishForItLands) {
    Fixture f({{5.0f, 0.0f, 0.0f}});
    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    for (int i = 0; i < 25; ++i) f.world.RunFrame(0.02f);
    f.trainer->ChooseTarget();
    f.trainer->ThrowFishAtRandomTarget();
    const float flight = std::sqrt(25.0f + 1.0f) / f.trainer->fishMoveSpeed;
    int frames = 0;
    while (f.Fish().front()->ActiveSelf() && frames < 200) f.world.RunFrame(0.02f), ++frames;
    ASSERT_LT(frames, 200);
    EXPECT_TRUE(f.markers[0]->ActiveSelf()) << "the second fish is still on its way";
    for (int i = 0; i < static_cast<int>(flight / 0.02f); ++i) f.world.RunFrame(0.02f);
    EXPECT_FALSE(f.Fish().back()->ActiveSelf());
    EXPECT_FALSE(f.markers[0]->ActiveSelf());
}

TEST(TrainerTurn, ThePivotTurnsTowardThePointEasingOutAndAPointStraightAboveTurnsNothing) {
    Fixture f({{10.0f, 0.0f, 0.0f}});
    f.trainer->ChooseTarget();
    const glm::quat facing = LookRotation({1.0f, 0.0f, 0.0f});
    f.world.RunFrame(0.1f);
    const float afterOne = Angle(f.pivot->GetTransform().Rotation(), facing);
    // One frame must turn the pivot part of the way: less than the full 90 degrees is left, but
    // more than 0.1.
    EXPECT_LT(afterOne, 90.0f);
    EXPECT_GT(afterOne, 0.1f);
    for (int i = 0; i < 200; ++i) f.world.RunFrame(0.05f);
    EXPECT_LE(Angle(f.pivot->GetTransform().Rotation(), facing), 0.1f);
    EXPECT_NEAR(f.pivot->GetTransform().EulerAngles().y, 90.0f, 0.2f);
    EXPECT_EQ(f.trainer->GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "only the parent turns";

    // The point is 4 up and just 0.01 to the side. That small horizontal offset has to count as no
    // direction, so the rotation stays exactly the identity.
    Fixture above({{0.01f, 4.0f, 0.0f}});
    above.trainer->ChooseTarget();
    for (int i = 0; i < 10; ++i) above.world.RunFrame(0.05f);
    EXPECT_EQ(above.pivot->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(TrainerThrow, WithoutAFishOrLandingPointsItWarnsAndThrowsNothing) {
    Fixture f({});
    f.trainer->ThrowFishAtRandomTarget();
    EXPECT_TRUE(f.log.Contains(LogChannel::Warning, "Fish prefab or targets not set!"));
    Fixture noFish({{1.0f, 0.0f, 0.0f}});
    // Reset clears the trainer's reference, while the template object stays in the world. Fish()
    // leaves it out, so an empty result means that no copy was made.
    noFish.trainer->fishPrefab.Reset();
    noFish.trainer->ThrowFishAtRandomTarget();
    EXPECT_TRUE(noFish.log.Contains(LogChannel::Warning, "Fish prefab or targets not set!"));
    EXPECT_TRUE(noFish.Fish().empty());
}

}  // namespace
}  // namespace dp::game
