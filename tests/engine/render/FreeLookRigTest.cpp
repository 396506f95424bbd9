#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/render/FreeLookRig.h"

namespace dp {
namespace {

constexpr float kEps = 1e-4f;

// A target, a main camera and a rig with round orbit numbers.
struct RigScene {
    World world;
    SceneObject& target = world.CreateObject("target");
    SceneObject& camera = world.CreateObject("camera");
    SceneObject& rigObject = world.CreateObject("rig");
    FreeLookRig* rig = nullptr;

    RigScene() {
        camera.SetTag("MainCamera");
        rig = &rigObject.AddComponent<FreeLookRig>();
        rig->orbits = {{{6.0f, 2.0f}, {2.0f, 10.0f}, {0.0f, 4.0f}}};
        rig->SetFollow(&target.GetTransform());
        rig->SetLookAt(&target.GetTransform());
    }
    void Frame(float dt = 1.0f / 60.0f) { world.RunFrame(dt); }
    glm::vec3 CameraPosition() const { return camera.GetTransform().Position(); }
};

TEST(FreeLookRig, HeadingMatchesEulerYSoEqualValuesPutTheCameraBehind) {
    struct Case {
        float heading;
        glm::vec3 expectedOffset;  // camera minus target on the middle orbit
    };
    const Case cases[] = {
        {0.0f, {0.0f, 2.0f, -10.0f}},   // behind a target facing +z
        {90.0f, {-10.0f, 2.0f, 0.0f}},  // behind a target facing +x
        {180.0f, {0.0f, 2.0f, 10.0f}},
        {-90.0f, {10.0f, 2.0f, 0.0f}},
        {370.0f, {-10.0f * std::sin(glm::radians(10.0f)), 2.0f, -10.0f * std::cos(glm::radians(10.0f))}},
    };
    for (const Case& c : cases) {
        RigScene s;
        s.target.GetTransform().SetPosition({3.0f, -1.0f, 5.0f});
        s.rig->SetHorizontalAxis(c.heading);
        s.Frame();
        const glm::vec3 offset = s.CameraPosition() - s.target.GetTransform().Position();
        EXPECT_NEAR(offset.x, c.expectedOffset.x, kEps) << c.heading;
        EXPECT_NEAR(offset.y, c.expectedOffset.y, kEps) << c.heading;
        EXPECT_NEAR(offset.z, c.expectedOffset.z, kEps) << c.heading;

        // A target turned to the same heading faces away from the camera: both forwards
        // point the same way in the horizontal plane.
        s.target.GetTransform().SetEulerAngles({0.0f, c.heading, 0.0f});
        glm::vec3 camForward = s.camera.GetTransform().Forward();
        camForward.y = 0.0f;
        EXPECT_GT(glm::dot(glm::normalize(camForward), s.target.GetTransform().Forward()), 0.999f) << c.heading;
    }
}

TEST(FreeLookRig, VerticalAxisBlendsBetweenOrbitsAndIsClamped) {
    struct Case {
        float axis;
        float height;
        float radius;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 4.0f}, {0.25f, 1.0f, 7.0f}, {0.5f, 2.0f, 10.0f},
        {0.75f, 4.0f, 6.0f}, {1.0f, 6.0f, 2.0f}, {-3.0f, 0.0f, 4.0f}, {7.0f, 6.0f, 2.0f},
    };
    for (const Case& c : cases) {
        RigScene s;
        s.rig->SetVerticalAxis(c.axis);
        s.Frame();
        const glm::vec3 p = s.CameraPosition();
        EXPECT_NEAR(p.y, c.height, kEps) << c.axis;
        EXPECT_NEAR(-p.z, c.radius, kEps) << c.axis;
    }
}

TEST(FreeLookRig, FollowsTheTargetAfterUpdatesAndAimsAtTheLookAtTarget) {
    RigScene s;
    SceneObject& aim = s.world.CreateObject("aim");
    aim.GetTransform().SetPosition({0.0f, 2.0f, 20.0f});
    s.rig->SetLookAt(&aim.GetTransform());
    s.Frame();
    s.target.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    s.Frame();
    EXPECT_NEAR(s.CameraPosition().z, -5.0f, kEps);
    // Camera at height 2 looking at a point at height 2: level, straight along +z.
    const glm::vec3 f = s.camera.GetTransform().Forward();
    EXPECT_NEAR(f.z, 1.0f, kEps);
    EXPECT_NEAR(f.y, 0.0f, kEps);
}

TEST(FreeLookRig, MiddleOrbitCamerasCanAimElsewhere) {
    RigScene s;
    SceneObject* middle = s.rig->GetRig(FreeLookRig::kMiddleOrbit);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->Name(), "MiddleRig");
    SceneObject& extra = s.world.CreateObject("extra", middle);
    extra.AddComponent<FreeLookRig::OrbitCamera>();
    SceneObject& hidden = s.world.CreateObject("hidden", middle);
    hidden.AddComponent<FreeLookRig::OrbitCamera>();
    hidden.SetActive(false);
    EXPECT_EQ(s.rig->OrbitCameras(FreeLookRig::kMiddleOrbit).size(), 2u);  // own + active child

    SceneObject& aim = s.world.CreateObject("aim");
    aim.GetTransform().SetPosition({5.0f, 2.0f, -10.0f});  // level with the camera, to its right
    for (FreeLookRig::OrbitCamera* c : s.rig->OrbitCameras(FreeLookRig::kMiddleOrbit))
        c->lookAt = Ref<SceneObject>(aim);
    s.Frame();
    const glm::vec3 f = s.camera.GetTransform().Forward();
    EXPECT_NEAR(f.x, 1.0f, kEps);

    s.rig->SetVerticalAxis(1.0f);  // the top orbit's camera has no target of its own
    s.Frame();
    const glm::vec3 toTarget = glm::normalize(s.target.GetTransform().Position() - s.CameraPosition());
    EXPECT_GT(glm::dot(s.camera.GetTransform().Forward(), toTarget), 0.9999f);
}

TEST(FreeLookRig, DampedFollowHoldsWhilePausedButAxisChangesShow) {
    RigScene s;
    s.rig->followDampingSeconds = 0.3f;
    s.Frame();
    s.world.GetTime().SetTimeScale(0.0f);
    s.target.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    s.rig->SetHorizontalAxis(90.0f);
    s.Frame();
    // The follow point has not moved toward the target, but the orbit turned.
    EXPECT_NEAR(s.CameraPosition().x, -10.0f, kEps);
    EXPECT_NEAR(s.CameraPosition().z, 0.0f, kEps);
    s.world.GetTime().SetTimeScale(1.0f);
    for (int i = 0; i < 120; ++i) s.Frame();
    EXPECT_NEAR(s.CameraPosition().z, 10.0f, 1e-2f);
}

TEST(FreeLookRig, NothingToFollowLeavesTheCameraAlone) {
    RigScene s;
    s.world.Destroy(s.target);
    s.Frame();  // the target goes at the end of this frame
    s.camera.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    s.Frame();
    EXPECT_EQ(s.rig->Follow(), nullptr);
    EXPECT_EQ(s.CameraPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// A wall across the line behind the target, `top` high at z = -3 (the camera's side).
float ClearanceUnderWall(float top, const glm::vec3& from, const glm::vec3& to) {
    constexpr float kWallZ = -3.0f;
    const float distance = glm::length(to - from);
    if (to.z >= kWallZ || from.z <= kWallZ) return distance;
    const float t = (from.z - kWallZ) / (from.z - to.z);
    const glm::vec3 crossing = from + (to - from) * t;
    return crossing.y < top ? distance * t : distance;
}

TEST(FreeLookRig, BlockedBehindTheCameraRisesOverTheObstacleAndPullsInOnlyWhenRisingCannotClearIt) {
    const struct Case {
        float wallTop;
        bool rises;      // stays out at its orbit's distance behind, higher up
        bool pullsIn;    // closes in in front of the wall
        const char* what;
    } cases[] = {
        {-5.0f, false, false, "a wall below the line of sight leaves the camera on its orbit"},
        {1.0f, true, false, "a low wall lifts the camera over it"},
        {1.7f, true, false, "up to as high as it may rise"},
        {10.0f, false, true, "a wall too tall to see over pulls the camera in"},
    };
    for (const Case& c : cases) {
        RigScene s;
        s.rig->maxRise = 4.0f;
        s.rig->riseHeadroom = 0.5f;
        const float top = c.wallTop;
        s.rig->clearance = [top](const glm::vec3& from, const glm::vec3& to) { return ClearanceUnderWall(top, from, to); };
        s.Frame();
        const glm::vec3 eye = s.CameraPosition();
        const glm::vec3 aim = s.target.GetTransform().Position();
        EXPECT_GE(ClearanceUnderWall(top, aim, eye), glm::length(eye - aim) - kEps) << c.what << ": the view is clear";
        if (c.pullsIn) {
            EXPECT_GT(eye.z, -3.0f) << c.what;
        } else {
            EXPECT_NEAR(eye.z, -10.0f, kEps) << c.what << ": as far back as its orbit";
        }
        if (c.rises) {
            EXPECT_GT(eye.y, 2.0f + 0.4f) << c.what;
            EXPECT_LE(eye.y, 2.0f + 4.0f + kEps) << c.what << ": no higher than it may rise";
            // Once the way is clear it settles back down onto its orbit, not at once.
            s.rig->clearance = [](const glm::vec3& from, const glm::vec3& to) { return ClearanceUnderWall(-5.0f, from, to); };
            s.Frame(0.05f);
            EXPECT_GT(s.CameraPosition().y, 2.0f + 0.1f) << c.what << ": eases down";
            for (int i = 0; i < 60; ++i) s.Frame(0.05f);
            EXPECT_NEAR(s.CameraPosition().y, 2.0f, 0.01f) << c.what << ": back on its orbit";
        } else if (!c.pullsIn) {
            EXPECT_NEAR(eye.y, 2.0f, kEps) << c.what;
        }
    }
}

}  // namespace
}  // namespace dp

namespace dp {
namespace {

// An endless wall `behind` metres from the target, on the side where a camera looking along
// `wallHeading` stands, too tall to see over.
struct WallBehind {
    float wallHeading;
    float behind;
    glm::vec3 Normal() const {
        const float h = glm::radians(wallHeading);
        return {std::sin(h), 0.0f, std::cos(h)};  // from the wall toward the target
    }
    float Clearance(const glm::vec3& target, const glm::vec3& from, const glm::vec3& to) const {
        const float distance = glm::length(to - from);
        // How far past the target toward the wall a point lies.
        const auto past = [&](const glm::vec3& p) { return -glm::dot(p - target, Normal()); };
        const float a = past(from), b = past(to);
        if (b <= behind || a >= behind) return a >= behind ? 0.0f : distance;
        return distance * (behind - a) / (b - a);
    }
};

// The camera of a follow rig held `minimum` from the target and aimed at it, on the target's
// side of the wall: the target in view, nothing between.
void ExpectCameraClearOfTarget(RigScene& s, const WallBehind& wall, float minimum, const std::string& when) {
    const glm::vec3 target = s.target.GetTransform().Position();
    const glm::vec3 eye = s.CameraPosition();
    EXPECT_GE(glm::length(eye - target), minimum - 1e-3f) << when << ": the camera keeps its distance from the target";
    EXPECT_GE(wall.Clearance(target, target, eye), glm::length(eye - target) - 1e-3f)
        << when << ": the camera stands on the target's side of the wall";
    const glm::vec3 forward = s.camera.GetTransform().Forward();
    EXPECT_GT(glm::dot(glm::normalize(target - eye), glm::normalize(forward)), 0.99f) << when << ": it looks at the target";
}

void UseWall(RigScene& s, const WallBehind& wall) {
    s.rig->maxRise = 4.0f;
    s.rig->riseHeadroom = 1.0f;
    s.rig->closestDistance = 2.8f;
    SceneObject* target = &s.target;
    s.rig->clearance = [wall, target](const glm::vec3& from, const glm::vec3& to) {
        return wall.Clearance(target->GetTransform().Position(), from, to);
    };
}

TEST(FreeLookRig, AWallRightBehindTheTargetTiltsTheCameraUpInsteadOfPullingIntoTheTarget) {
    for (const float heading : {0.0f, 90.0f, 200.0f, 315.0f}) {
        for (const float behind : {0.4f, 1.0f, 2.0f}) {
            RigScene s;
            s.target.GetTransform().SetPosition({5.0f, 0.0f, 11.0f});
            s.rig->SetHorizontalAxis(heading);
            // The wall on the camera's side: the camera looks along `heading` from behind.
            const WallBehind wall{heading, behind};
            UseWall(s, wall);
            const std::string when = "heading " + std::to_string(heading) + ", wall " + std::to_string(behind) + " m behind";
            for (int i = 0; i < 30; ++i) {
                s.Frame();
                ExpectCameraClearOfTarget(s, wall, 2.8f, when);
            }
            EXPECT_GT(s.CameraPosition().y, 2.0f) << when << ": it looks down on the target from above";
        }
    }
}

TEST(FreeLookRig, TurningTheViewTowardANearWallNeverBringsTheCameraIntoTheTarget) {
    RigScene s;
    s.target.GetTransform().SetPosition({5.7f, 0.0f, 11.4f});
    const WallBehind wall{270.0f, 0.8f};  // the wall 0.8 m off on the +x side
    UseWall(s, wall);
    s.rig->SetHorizontalAxis(90.0f);  // the camera starts on the open side
    s.Frame();
    ExpectCameraClearOfTarget(s, wall, 2.8f, "facing the wall");
    EXPECT_NEAR(s.CameraPosition().x, 5.7f - 10.0f, 1e-3f) << "on the open side it stays out on its orbit";
    // The view turns through half a circle, carrying the camera round into the wall's side
    // and out again.
    for (int i = 1; i <= 90; ++i) {
        s.rig->SetHorizontalAxis(90.0f + 4.0f * float(i));
        s.Frame();
        ExpectCameraClearOfTarget(s, wall, 2.8f, "turned " + std::to_string(4 * i) + " degrees");
    }
}

}  // namespace
}  // namespace dp
