/*
 * Checks the sphere casts, raycasts and overlap tests of PhysicsWorld against walls and spheres at
 * known distances. Each test builds its own Scene, so layers, trigger settings and objects do not
 * leak between tests. Most tests query without running a frame first, which relies on queries
 * reading the current transforms and not the result of the last step.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace dp {
namespace {

struct Scene {
    World world;
    // Declared after world because its initialiser uses it; the reference is valid only as long as
    // that world.
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();

    // A wide wall whose near face is at z = nearFaceZ.
    SceneObject& Wall(float nearFaceZ, int layer = 0, bool trigger = false) {
        SceneObject& o = world.CreateObject("wall");
        o.SetLayer(layer);
        // The box is 1 deep and centred on its position, so the centre lies half a unit behind the
        // near face.
        o.GetTransform().SetPosition({0, 0, nearFaceZ + 0.5f});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {6, 6, 1};
        box.isTrigger = trigger;
        return o;
    }
};

// The dolphin's blocking test: radius 0.5, a step of 0.1 plus the 0.1 offset.
constexpr float kRadius = 0.5f;
constexpr float kSweep = 0.1f + 0.1f;

// The mask has one bit per layer: 1u selects layer 0 and 1u << 3 selects layer 3.
struct CastCase {
    const char* name;
    int wallLayer;
    bool wallTrigger;
    bool hitTriggers;
    glm::vec3 direction;
    std::uint32_t mask;
    bool hit;
};

class WallSweep : public ::testing::TestWithParam<CastCase> {};

TEST_P(WallSweep, SphereCastAgainstAWallJustAhead) {
    const CastCase& c = GetParam();
    Scene s;
    SceneObject& wall = s.Wall(0.55f, c.wallLayer, c.wallTrigger);
    s.physics.SetQueriesHitTriggers(c.hitTriggers);
    const auto hit = s.physics.SphereCast({0, 0, 0}, kRadius, c.direction, kSweep, c.mask);
    ASSERT_EQ(hit.has_value(), c.hit);
    // A miss that was expected has no hit data to check, and reading it would be undefined.
    if (!hit) return;
    EXPECT_EQ(hit->object, &wall);
    // The distance is how far the sphere's centre travels, not how far away the wall is: 0.55 -
    // 0.5 = 0.05.
    EXPECT_NEAR(hit->distance, 0.05f, 0.01f);
    EXPECT_NEAR(hit->point.z, 0.55f, 0.01f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

// The direction of length 0.1 must not scale the sweep: 0.2 * 0.1 = 0.02 would stop short of the
// gap of 0.05. A zero direction gives no hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallSweep,
    ::testing::Values(CastCase{"TowardWall", 0, false, false, {0, 0, 1}, 1u, true},
                      CastCase{"UnnormalisedDirection", 0, false, false, {0, 0, 0.1f}, 1u, true},
                      CastCase{"AwayFromWall", 0, false, false, {0, 0, -1}, 1u, false},
                      CastCase{"SidewaysAlongWall", 0, false, false, {1, 0, 0}, 1u, false},
                      CastCase{"WallOnLayer3IgnoredByMask1", 3, false, false, {0, 0, 1}, 1u, false},
                      CastCase{"WallOnLayer3SeenByItsBit", 3, false, false, {0, 0, 1}, 1u << 3, true},
                      CastCase{"TriggerWallIgnoredByDefault", 0, true, false, {0, 0, 1}, 1u, false},
                      CastCase{"TriggerWallHitWhenAsked", 0, true, true, {0, 0, 1}, 1u, true},
                      CastCase{"ZeroDirection", 0, false, false, {0, 0, 0}, 1u, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Queries, SweepTooShortToReachTheWallMisses) {
    Scene s;
    s.Wall(0.55f);
    // The gap is 0.05, so sweeps of 0.04 and 0.06 fall on either side of it.
    EXPECT_FALSE(s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, 0.04f, 1u).has_value());
    EXPECT_TRUE(s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, 0.06f, 1u).has_value());
}

TEST(Queries, CollidersOverlappingTheStartAreNotReported) {
    // The dolphin's own solid body sits on the sweep's origin; the wall behind it still counts.
    Scene s;
    SceneObject& wall = s.Wall(0.55f);
    SceneObject& self = s.world.CreateObject("self");
    // With radius 0.6 this body encloses the whole starting sphere and even reaches past the
    // wall's face at 0.55, yet the wall must be the one reported.
    self.AddComponent<SphereCollider>().radius = 0.6f;
    const auto hit = s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, kSweep, 1u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &wall);
}

TEST(Queries, SeeCollidersWhereTheirTransformIsNowAndSkipInactiveOnes) {
    Scene s;
    SceneObject& wall = s.Wall(5.0f);
    // The frame lets physics see the wall at its far position first, so an answer from stale data
    // would show after the move.
    s.world.RunFrame(0.02f);
    EXPECT_FALSE(s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, kSweep, 1u).has_value());
    wall.GetTransform().SetPosition({0, 0, 0.55f + 0.5f});  // moved by code, no step since
    EXPECT_TRUE(s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, kSweep, 1u).has_value());
    wall.SetActive(false);
    EXPECT_FALSE(s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, kSweep, 1u).has_value());
}

TEST(Queries, NearestOfSeveralHitsIsReported) {
    Scene s;
    // The far wall is made first, so returning the first collider found would fail.
    s.Wall(3.0f).SetName("far");
    s.Wall(1.0f).SetName("near");
    const auto hit = s.physics.SphereCast({0, 0, 0}, kRadius, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), "near");
    EXPECT_NEAR(hit->distance, 0.5f, 0.01f);
}

TEST(Queries, RaycastAndOverlapSphereHonourMasksAndTriggers) {
    Scene s;
    SceneObject& wall = s.Wall(2.0f, 1);
    SceneObject& zone = s.world.CreateObject("zone");
    zone.AddComponent<SphereCollider>().isTrigger = true;
    zone.GetTransform().SetPosition({0, 0, 1.0f});

    // The zone lies across the ray at z = 0.5 to 1.5 but is on layer 0, which this mask leaves
    // out.
    const auto ray = s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 5.0f, 1u << 1);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->object, &wall);
    EXPECT_NEAR(ray->distance, 2.0f, 1e-3f);
    // This mask selects the zone's layer, but the zone is a trigger and is skipped by default.
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 5.0f, 1u).has_value());
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 1.9f, kAllLayers).has_value());

    EXPECT_TRUE(s.physics.OverlapSphere({0, 0, 1.2f}, 0.1f).empty()) << "trigger left out by default";
    s.physics.SetQueriesHitTriggers(true);
    // The query covers z = 1.3 to 2.3, so it reaches both the zone, which ends at 1.5, and the
    // wall, which starts at 2.
    const auto found = s.physics.OverlapSphere({0, 0, 1.8f}, 0.5f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->GetObject(), &wall);  // registration order
    EXPECT_EQ(&found[1]->GetObject(), &zone);
}

TEST(Queries, HitOnASimulatedBodyNamesItsObjectAndCollider) {
    Scene s;
    SceneObject& ball = s.world.CreateObject("ball");
    ball.GetTransform().SetPosition({0, 0, 3});
    auto& collider = ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>().useGravity = false;
    // Running a step first makes this a query on a body that is already simulated; without gravity
    // it stays at z = 3.
    s.world.RunFrame(0.02f);
    const auto hit = s.physics.SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 5.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &ball);
    EXPECT_EQ(hit->collider, &collider);
    // The centre stops at 3 - 0.5 - 0.25 = 2.25, the ball's position less both radii.
    EXPECT_NEAR(hit->distance, 2.25f, 0.01f);
}

}  // namespace
}  // namespace dp
