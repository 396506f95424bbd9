/*
 * Fixes the conventions that Transform and the Euler helpers share: +z is forward, angles are in
 * degrees, and roll is applied first, then pitch, then yaw. Later tests build parent chains to
 * check that world and local values agree, that activity follows the parent, and that LookAt copes
 * with a vertical target.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace dp {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, AxisConventions) {
    World world;
    Transform& t = world.CreateObject("t").GetTransform();
    ExpectNear(t.Forward(), {0, 0, 1});
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    // The yaw that takes +z to +x takes +x to -z.
    ExpectNear(t.Right(), {0, 0, -1});
    t.SetEulerAngles({30, 0, 0});
    EXPECT_LT(t.Forward().y, 0.0f) << "positive x tilts forward downward";
    // Pitching by 30 gives a y of -sin(30) = -0.5.
    EXPECT_NEAR(t.Forward().y, -0.5f, 1e-5f);
    t.SetEulerAngles({0, 0, 90});
    ExpectNear(t.Up(), {-1, 0, 0});
}

TEST(Transform, EulerReadsBackInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},   {{10, 20, 30}, {10, 20, 30}},
        {{-10, 350, -5}, {350, 350, 355}}, {{45, 720 + 15, 0}, {45, 15, 0}}, {{80, 100, 200}, {80, 100, 200}},
    };
    for (const auto& c : cases) {
        glm::vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        // The components are compared directly, without wrapping, so an angle that should be 0 may
        // not read back as 359.999.
        ExpectNear(e, c.out, 2e-3f);
    }
}

TEST(Transform, EulerOrderIsZThenXThenY) {
    // The order shows in forward: with yaw first it would reach +x, and the pitch about x would
    // leave it there instead of at -y.
    glm::quat q = QuatFromEuler({90, 90, 0});
    // Pitch down first (forward -> -y), then yaw about world y leaves -y alone.
    ExpectNear(q * glm::vec3(0, 0, 1), {0, -1, 0});
    // Up: pitch makes it +z, yaw 90 turns +z to +x.
    ExpectNear(q * glm::vec3(0, 1, 0), {1, 0, 0});
}

TEST(Transform, WorldAndLocalStayConsistentThroughParents) {
    World world;
    SceneObject& parent = world.CreateObject("p");
    SceneObject& child = world.CreateObject("c", &parent);
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // Local (0,0,1) is scaled to (0,0,2), turned by the yaw to (2,0,0), then moved by the parent's
    // 10 to x = 12.
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    c.SetPosition({10, 5, 0});
    // The inverse path: (10,5,0) minus the parent's position is (0,5,0), the yaw leaves y alone,
    // and dividing by the scale of 2 gives 2.5.
    ExpectNear(c.LocalPosition(), {0, 2.5f, 0});
    ExpectNear(p.InverseTransformPoint(p.TransformPoint({1, 2, 3})), {1, 2, 3});

    // Re-parenting keeps the world pose unless told otherwise.
    c.SetParent(nullptr);
    ExpectNear(c.Position(), {10, 5, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    // Passing false keeps the local values, so the former world position (10,5,0) is now read
    // relative to p.
    c.SetParent(&p, false);
    ExpectNear(c.LocalPosition(), {10, 5, 0});
    EXPECT_EQ(p.ChildCount(), 1);
    EXPECT_EQ(&p.GetChild(0), &c);
    EXPECT_EQ(p.FindChild("c"), &c);
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    World world;
    SceneObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    SceneObject& o = world.CreateObject("o");
    o.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(o.ActiveInHierarchy());
    // Detaching restores activity because o's own flag was not changed by the inactive parent.
    o.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o.ActiveInHierarchy());
}

TEST(Transform, LookAtFacesTheTarget) {
    World world;
    Transform& t = world.CreateObject("t").GetTransform();
    t.SetPosition({1, 1, 1});
    t.LookAt({1, 1, 5});
    ExpectNear(t.Forward(), {0, 0, 1});
    t.LookAt({4, 1, 1});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Up(), {0, 1, 0});
    t.LookAt({1, -3, 1});  // straight down still gives a valid rotation
    ExpectNear(t.Forward(), {0, -1, 0});
}

}  // namespace
}  // namespace dp
