#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/math/VectorUtil.h"
#include "engine/render/FreeLookRig.h"
#include "game/player/CameraAutoAlign.h"
#include "PlayerTestScene.h"

namespace dp::game {
namespace {

using test::PlayerScene;

constexpr float kDt = 1.0f / 60.0f;

// The player scene plus the follow camera. The dolphin steers by a fixed view camera,
// so the rig's heading can be set apart from the dolphin's without one dragging the other.
struct CameraScene : PlayerScene {
    SceneObject& rigObject = world.CreateObject("FreeLookCamera");
    SceneObject& rigCamera = world.CreateObject("RigCamera");
    FreeLookRig* rig = nullptr;
    CameraAutoAlign* align = nullptr;

    CameraScene() {
        rig = &rigObject.AddComponent<FreeLookRig>();
        rig->cameraObject = rigCamera;
        align = &rigObject.AddComponent<CameraAutoAlign>();
        input.SetScreenSize(1280, 720);
        input.SetMouseAsTouch(false);
    }
    // Swims straight away from the view camera until the dolphin faces that way.
    void SwimAway(float viewHeading) {
        camera->GetTransform().SetEulerAngles({0.0f, viewHeading, 0.0f});
        Stick(0.0f, 1.0f);
        Frames(60);
    }
};

TEST(CameraAutoAlign, BindsTheSelectedDolphinOnTheFirstFrame) {
    CameraScene s;
    SceneObject& plain = s.world.CreateObject("PlainDolphin");  // no swim controller
    s.gc->Characters.push_back(&plain);
    s.Frames(1);
    EXPECT_EQ(s.align->dolphin.Get(), s.move);
    EXPECT_EQ(s.rig->Follow(), s.dolphin);
    EXPECT_EQ(s.rig->LookAt(), s.dolphin);
    for (FreeLookRig::OrbitCamera* c : s.rig->OrbitCameras(FreeLookRig::kMiddleOrbit))
        EXPECT_EQ(c->lookAt.Get(), s.dolphin);

    // A dolphin without a swim controller is followed but not aligned behind; a stored
    // choice the scene lacks follows dolphin 0, the one the controller plays instead.
    struct Case {
        int selected;
        bool followsFirst;
    };
    const Case cases[] = {{1, false}, {7, true}, {-1, true}};
    for (const Case& c : cases) {
        CameraScene t;
        SceneObject& other = t.world.CreateObject("PlainDolphin");
        t.gc->Characters.push_back(&other);
        t.store->SetInt("Selected", c.selected);
        t.gc->Player = nullptr;  // before the controller has chosen: the stored choice decides
        t.Frames(1);
        EXPECT_EQ(t.align->dolphin.Get(), c.followsFirst ? t.move : nullptr) << c.selected;
        EXPECT_EQ(t.rig->Follow(), c.followsFirst ? t.dolphin : &other) << c.selected;
    }
}

TEST(CameraAutoAlign, RightHalfDragTurnsByDegreesPerPixel) {
    struct Drag {
        float startX;
        float deltaX;
        float expectedTurn;
    };
    const Drag drags[] = {
        {768.0f, -100.0f, -12.0f},  // 60% of the width, 100 pixels left
        {1000.0f, 50.0f, 6.0f},
        {640.0f, 100.0f, 0.0f},      // exactly the middle is not the right half
        {300.0f, 700.0f, 0.0f},      // started left, slid into the right half
    };
    for (const Drag& d : drags) {
        CameraScene s;
        s.store->SetInt("Selected", 5);  // nothing bound: no alignment interferes
        s.input.TouchDown(3, {d.startX, 300.0f});
        s.Frames(1);
        s.input.TouchMove(3, {d.startX + d.deltaX, 320.0f});  // vertical movement is ignored
        s.Frames(1);
        EXPECT_NEAR(s.rig->HorizontalAxis(), d.expectedTurn, 1e-4f) << d.startX;
        s.input.TouchMove(3, {d.startX + d.deltaX + 100.0f, 320.0f});
        s.Frames(1);
        const float second = d.expectedTurn == 0.0f ? 0.0f : d.expectedTurn + 12.0f;
        EXPECT_NEAR(s.rig->HorizontalAxis(), second, 1e-4f) << d.startX;
        EXPECT_EQ(s.align->LastManualRotationTime() > 0.0f, d.expectedTurn != 0.0f) << d.startX;
    }
}

TEST(CameraAutoAlign, TwoRightHalfFingersAddTheirMovements) {
    CameraScene s;
    s.store->SetInt("Selected", 5);
    s.input.TouchDown(1, {900.0f, 200.0f});
    s.input.TouchDown(2, {1100.0f, 400.0f});
    s.input.TouchDown(4, {200.0f, 400.0f});  // the joystick's side
    s.Frames(1);
    s.input.TouchMove(1, {950.0f, 200.0f});
    s.input.TouchMove(2, {1130.0f, 400.0f});
    s.input.TouchMove(4, {900.0f, 400.0f});
    s.Frames(1);
    EXPECT_NEAR(s.rig->HorizontalAxis(), (50.0f + 30.0f) * 0.12f, 1e-4f);
}

TEST(CameraAutoAlign, EasesTheShortWayBehindTheDolphin) {
    CameraScene s;
    s.SwimAway(10.0f);
    ASSERT_TRUE(s.move->IsMovingStrictForward());
    const float dolphinHeading = s.Heading();
    ASSERT_NEAR(dolphinHeading, 10.0f, 0.05f);
    s.rig->SetHorizontalAxis(350.0f);
    s.Frames(1);
    // Up through 360 by 20 * clamp01(3 * dt), not down by 340.
    EXPECT_NEAR(s.rig->HorizontalAxis(), 350.0f + ShortestAngle(350.0f, s.Heading()) * 3.0f * kDt, 0.02f);
    EXPECT_NEAR(s.rig->HorizontalAxis(), 351.0f, 0.05f);
    s.Frames(300);
    EXPECT_NEAR(ShortestAngle(s.rig->HorizontalAxis(), s.Heading()), 0.0f, 0.05f);
}

TEST(CameraAutoAlign, EasesBehindASwimmerGoingAwaySwingsRoundOneThatTurnedBackAndLeavesTheRest) {
    // Each stick held a second from a camera behind. A dolphin that turned round has the
    // camera behind it again by then; for the others the camera is nudged 10 degrees and
    // one frame shows what the aligner does with it.
    enum class Does { Nothing, Eases, Swings };
    struct Case {
        const char* name;
        glm::vec2 stick;
        Does does;
    };
    const Case cases[] = {
        {"straight away", {0.0f, 1.0f}, Does::Eases},
        {"turned round, toward the camera", {0.0f, -1.0f}, Does::Swings},
        {"sideways", {1.0f, 0.0f}, Does::Nothing},
        {"slower than 0.15", {0.0f, 0.015f}, Does::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene s;
        s.Stick(c.stick.x, c.stick.y);
        s.Frames(60);
        if (c.does == Does::Swings) {
            EXPECT_LT(std::abs(ShortestAngle(s.rig->HorizontalAxis(), s.Heading())), 30.0f);
            EXPECT_GT(std::abs(ShortestAngle(0.0f, s.Heading())), 150.0f) << "the dolphin did turn round";
            continue;
        }
        const float before = s.rig->HorizontalAxis() + 10.0f;
        s.rig->SetHorizontalAxis(before);
        s.Frames(1);
        const float turned = std::abs(s.rig->HorizontalAxis() - before);
        switch (c.does) {
            case Does::Nothing: EXPECT_EQ(turned, 0.0f); break;
            case Does::Eases: EXPECT_GT(turned, 0.0f); EXPECT_LT(turned, 1.0f); break;  // 5% of 10 degrees
            case Does::Swings: break;
        }
    }
}

TEST(CameraAutoAlign, ARestingFingerHoldsAlignmentOffUntilASecondAfterItLifts) {
    CameraScene s;
    s.SwimAway(0.0f);
    s.rig->SetHorizontalAxis(300.0f);
    s.input.TouchDown(0, {1000.0f, 300.0f});
    s.Frames(1);  // the touch-down frame itself does not count as turning
    const float held = s.rig->HorizontalAxis();
    EXPECT_GT(held, 300.0f);
    s.Frames(30);  // resting: stationary phase
    EXPECT_EQ(s.rig->HorizontalAxis(), held);
    const double lastDown = s.world.GetTime().TimeSeconds();
    s.input.TouchUp(0, {1000.0f, 300.0f});
    // Up to the frame that lands on the one-second mark (float game time blurs that frame).
    while (s.world.GetTime().TimeSeconds() - lastDown < 1.0 - 1.5 * kDt) {
        s.Frames(1);
        ASSERT_EQ(s.rig->HorizontalAxis(), held) << s.world.GetTime().TimeSeconds() - lastDown;
    }
    s.Frames(3);
    EXPECT_GT(s.rig->HorizontalAxis(), held);
}

TEST(CameraAutoAlign, PausedGameDoesNotAlignButDragsStillTurn) {
    CameraScene s;
    s.SwimAway(0.0f);
    s.rig->SetHorizontalAxis(300.0f);
    s.world.GetTime().SetTimeScale(0.0f);
    s.Frames(30);
    EXPECT_EQ(s.rig->HorizontalAxis(), 300.0f);
    s.input.TouchDown(2, {1000.0f, 300.0f});
    s.Frames(1);
    s.input.TouchMove(2, {1100.0f, 300.0f});
    s.Frames(1);
    EXPECT_NEAR(s.rig->HorizontalAxis(), 312.0f, 1e-4f);
    // The rig shows the turn at once even though the follow point is frozen.
    glm::vec3 f = s.rigCamera.GetTransform().Forward();
    EXPECT_NEAR(HeadingDegrees(f), ShortestAngle(0.0f, 312.0f), 0.5f);
}

}  // namespace
}  // namespace dp::game
