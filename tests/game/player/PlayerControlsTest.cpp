/*
 * Checks the wiring that joins buttons, keys, camera and swim controller, using dolphins set up by
 * `AttachPlayerControls` instead of the base scene's hand-made one. Pointer events go in at the
 * buttons and key presses at the input system, frames carry them on, and results are read from the
 * movement component, the animator or the camera rig. Two dolphins share every button, so a press
 * reaches both and only the one named as `Player` may act.
 */
#include <gtest/gtest.h>

#include "engine/input/Key.h"
#include "engine/render/FreeLookRig.h"
#include "engine/ui/Button.h"
#include "game/art/Dolphin.h"
#include "game/player/CameraAutoAlign.h"
#include "game/player/PlayerControls.h"
#include "PlayerTestScene.h"

namespace dp::game {
namespace {

using test::PlayerScene;

// A power of two is exact in binary, so frame counts add up to exact times: 8 frames are 0.25 s,
// 16 are 0.5 s and 32 are 1 s.
constexpr float kDt = 1.0f / 32.0f;

// The player scene with its dolphin wired the way the gameplay scene wires dolphins, plus
// a second dolphin sharing the same buttons.
struct ControlsScene : PlayerScene {
    // The base scene is constructed before these members, so `world` already exists when the
    // initialisers create objects in it.
    Button& up = world.CreateObject("OnUpPressed").AddComponent<Button>();
    Button& down = world.CreateObject("OnDownPressed").AddComponent<Button>();
    Button& jump = world.CreateObject("Jump").AddComponent<Button>();
    SceneObject& other = world.CreateObject("OtherDolphin");
    Model model = BuildDolphin(DolphinColours::Blue);
    DolphinMovement* otherMove = nullptr;

    // The base is asked for no animator because the attached controls bring their own, which is
    // fetched from the wired dolphin at the end of this constructor.
    ControlsScene() : PlayerScene(/*withAnimator=*/false) {
        BindPlayerInput(input);
        PlayerControls controls{stick, &up, &down, &jump, camera, &model, ""};
        // Like the gameplay scene: dolphins are built inactive and wired before the game
        // controller activates the chosen one.
        dolphin->SetActive(false);
        SceneObject& wired = world.CreateObject("WiredDolphin");
        wired.SetActive(false);
        other.SetActive(false);
        // The inherited `move`, `dolphin` and `animator` pointers are redirected to the wired
        // dolphin. The base helpers such as `Position` read through them, so a pointer left on the
        // old dolphin would make tests watch an object that is inactive.
        move = &AttachPlayerControls(wired, controls);
        otherMove = &AttachPlayerControls(other, controls);
        wired.SetActive(true);
        other.SetActive(true);
        dolphin = &wired;
        gc->Player = &wired;
        gc->Characters = {&wired, &other};
        animator = wired.GetComponent<Animator>();
    }
};

TEST(PlayerControls, ButtonsDriveOnlyThePlayerDolphin) {
    ControlsScene s;
    ASSERT_NE(s.animator, nullptr);
    EXPECT_EQ(s.move->AnimatorComp(), s.animator);
    s.Frames(1, kDt);
    s.up.PointerDown(1, {0.0f, 0.0f});
    EXPECT_TRUE(s.move->IsMovingUp());
    EXPECT_TRUE(s.animator->IsInState("SwimUp"));
    EXPECT_FALSE(s.otherMove->IsMovingUp());
    s.Frames(8, kDt);
    s.up.PointerUp(1, {0.0f, 0.0f}, true);
    EXPECT_FALSE(s.move->IsMovingUp());
    // Eight frames of 1/32 s at 4 units per second rise exactly 1 unit.
    EXPECT_NEAR(s.Position().y, 1.0f, 1e-4f);

    // A different pointer id for each press keeps the gestures separate, as with different
    // fingers.
    s.down.PointerDown(2, {0.0f, 0.0f});
    EXPECT_TRUE(s.move->IsMovingDown());
    s.down.PointerCancel(2);  // a lost finger releases too
    EXPECT_FALSE(s.move->IsMovingDown());

    s.jump.PointerDown(3, {0.0f, 0.0f});
    EXPECT_FALSE(s.move->IsJumping());  // a click jumps, on release inside
    s.jump.PointerUp(3, {0.0f, 0.0f}, true);
    EXPECT_TRUE(s.move->IsJumping());
    EXPECT_FALSE(s.otherMove->IsJumping());
}

TEST(PlayerControls, JumpReentryPlaysTheWiredSplashAndDivingShowsBubbles) {
    ControlsScene s;
    ASSERT_TRUE(s.move->SplashParticles);
    ASSERT_TRUE(s.move->BubbleParticles);
    EXPECT_FALSE(s.move->BubbleParticles->ActiveSelf());
    s.Frames(1, kDt);
    s.move->Jump();
    bool splashed = false;
    for (int i = 0; i < 32; ++i) {
        s.Frames(1, kDt);
        // The result is gathered over the whole second because the splash may start and finish
        // before the loop ends; looking just once afterwards could miss it.
        splashed = splashed || s.move->SplashParticles->IsPlaying();
    }
    EXPECT_TRUE(splashed);
    s.dolphin->GetTransform().SetPosition({0.0f, -3.0f, 0.0f});
    s.Frames(1, kDt);
    EXPECT_TRUE(s.move->BubbleParticles->ActiveSelf());
}

TEST(PlayerControls, BoostedTopSpeedIsReadEveryFrame) {
    ControlsScene s;
    float* top = PlayerMaxSpeed(*s.dolphin);
    // The function hands out the address of the live field, not a copy, so writing through it
    // reaches the controller. An object without the swim controller, such as the camera, gives
    // null.
    ASSERT_EQ(top, &s.move->maxSpeed);
    EXPECT_EQ(PlayerMaxSpeed(*s.camera), nullptr);
    s.Stick(0.0f, 1.0f);
    s.Frames(32, kDt);
    *top *= 2.0f;  // what the booster does
    // The second run lasts another second so that the eased speed can climb from 8 to the doubled
    // limit of 16.
    s.Frames(32, kDt);
    EXPECT_NEAR(s.move->CurrentSpeed(), 16.0f, 0.05f);
}

TEST(PlayerControls, LookKeysTurnTheCameraAndHoldTheAlignment) {
    ControlsScene s;
    SceneObject& rigObject = s.world.CreateObject("FreeLookCamera");
    SceneObject& rigCamera = s.world.CreateObject("RigCamera");
    CameraAutoAlign& align = AttachFollowCamera(rigObject, &rigCamera);
    FreeLookRig* rig = rigObject.GetComponent<FreeLookRig>();
    ASSERT_NE(rig, nullptr);
    s.Stick(0.0f, 1.0f);
    s.Frames(32, kDt);
    ASSERT_TRUE(s.move->IsMovingStrictForward());
    // The axis is zeroed after the swim so that the 60 degrees measured next come from the key
    // alone.
    rig->SetHorizontalAxis(0.0f);
    s.input.PressKey(Key::L);
    s.Frames(16, kDt);
    EXPECT_NEAR(rig->HorizontalAxis(), 60.0f, 1e-3f);  // 120 degrees per second for half a second
    EXPECT_NEAR(align.LastManualRotationTime(), s.world.GetTime().TimeSeconds(), 1e-4);
    s.input.ReleaseKey(Key::L);
    // The dolphin is still swimming forward, which is when the camera would align itself. Half a
    // second is inside the hold that follows a manual turn, so the axis must not move yet.
    s.Frames(16, kDt);
    EXPECT_NEAR(rig->HorizontalAxis(), 60.0f, 1e-3f);  // held off for a second
    EXPECT_EQ(rig->Follow(), s.dolphin);
    const glm::vec3 offset = rigCamera.GetTransform().Position() - s.Position();
    EXPECT_GT(offset.y, 0.0f);  // above and behind the dolphin
}

}  // namespace
}  // namespace dp::game
