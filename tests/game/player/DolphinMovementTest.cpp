/*
 * Drives a dolphin's swim controller through a fresh `PlayerScene` per test or table row, mostly
 * by setting the stick and running frames, then reads back speed, direction, heading, depth and
 * side effects. Two tables call the controller's direction and movement methods directly, which
 * leaves smoothing out of the result. The stick feeds horizontal swimming, while the up and down
 * presses set a rising or sinking state that the following frames act on. Smoothed values are
 * checked with tolerances after enough frames to settle, and values that must stay untouched are
 * compared exactly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/math/MathUtil.h"
#include "PlayerTestScene.h"

namespace dp::game {
namespace {

using test::PlayerScene;

constexpr float kEps = 1e-4f;

// Shaping keeps the stick's direction and replaces its length with the curve of |x| + |y|, limited
// to 1. For (0.3, 0.4) the direction is (0.6, 0.8) and 0.7^1.8 is about 0.526, giving about
// (0.316, 0.421). For (0.707, 0.707) the sum 1.414 would curve to about 1.87, so the limit applies
// and each axis ends near 0.7071.
TEST(DolphinShapedInput, DeadZoneCurveAndDiagonal) {
    struct Case {
        glm::vec2 stick;
        glm::vec2 expected;
    };
    const float half = std::pow(0.5f, 1.8f);
    const float sum = std::pow(0.7f, 1.8f);  // |0.3| + |0.4|
    const Case cases[] = {
        {{0.04f, 0.0f}, {0.0f, 0.0f}},               // inside the dead zone
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{0.5f, 0.0f}, {half, 0.0f}},
        {{0.3f, 0.4f}, {0.6f * sum, 0.8f * sum}},     // the curve takes the axis sum, not the length
        {{0.707f, 0.707f}, {0.707f / std::sqrt(2.0f * 0.707f * 0.707f) , 0.707f / std::sqrt(2.0f * 0.707f * 0.707f)}},
    };
    for (const Case& c : cases) {
        // A new scene for each row keeps one row's stick and smoothing state out of the next.
        PlayerScene s;
        s.Stick(c.stick.x, c.stick.y);
        s.Frames(1);
        const glm::vec2 shaped = s.move->GetShapedInput();
        EXPECT_NEAR(shaped.x, c.expected.x, kEps) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(shaped.y, c.expected.y, kEps) << c.stick.x << "," << c.stick.y;
    }
}

TEST(DolphinSwimming, StickInsideDeadZoneSwimsSlowlyWhileAnimatorGetsZero) {
    PlayerScene s;
    s.Stick(0.04f, 0.0f);
    // 120 frames are two seconds at the default step, long enough for the eased speed and
    // direction to settle on their targets.
    s.Frames(120);
    EXPECT_NEAR(s.move->CurrentSpeed(), 0.32f, 1e-3f);  // raw stick: 8 * 0.04
    // The direction trails the raw stick too (length 0.04), so the step is short but real.
    EXPECT_GT(s.Position().x, 0.01f);
    EXPECT_NEAR(s.move->CurrentMoveDirection().x, 0.04f, 1e-3f);
    EXPECT_NEAR(s.Position().y, 0.0f, kEps);
    // The animator is fed from the shaped input, which the dead zone cuts to zero, while movement
    // uses the raw stick. The two are therefore expected to disagree here.
    EXPECT_EQ(s.animator->GetFloat("Horizontal"), 0.0f);
    EXPECT_EQ(s.animator->GetFloat("Vertical"), 0.0f);
}

TEST(DolphinSwimming, FullDiagonalReachesTopSpeedAlongTheCameraDiagonal) {
    PlayerScene s;
    // The 20 degree pitch is there to show that the camera's tilt is taken out of the direction:
    // without flattening, pushing forward would also drive the dolphin down and the y check below
    // would fail.
    s.camera->GetTransform().SetEulerAngles({20.0f, 90.0f, 0.0f});  // looking down a little, toward +x
    s.Stick(0.707f, 0.707f);
    s.Frames(120);
    EXPECT_NEAR(s.move->CurrentSpeed(), 8.0f * std::sqrt(2.0f * 0.707f * 0.707f), 1e-2f);
    // Camera forward +x, right -z: the forward-right diagonal points to (+x, -z).
    const glm::vec3 d = s.move->CurrentMoveDirection();
    EXPECT_NEAR(d.x, 0.707f, 1e-3f);
    EXPECT_NEAR(d.z, -0.707f, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, kEps);
    // Heading is measured from +z towards +x, so +x alone is 90 degrees and the diagonal (+x, -z)
    // is 135.
    EXPECT_NEAR(s.Heading(), 135.0f, 0.5f);                       // faces where it swims
    EXPECT_NEAR(s.animator->GetFloat("Horizontal"), 0.707f, 1e-2f);  // shaped input limited to 1
    EXPECT_NEAR(s.animator->GetFloat("Vertical"), 0.707f, 1e-2f);
}

// No frame is run: the method is called directly and answers from the camera's current rotation.
// Its result has length at most 1, so (1, 1) shrinks from 1.414 to 1 while (0.3, 0.4) keeps its
// length of 0.5 and still means a slower swim.
TEST(DolphinSwimming, CameraRelativeDirectionTable) {
    struct Case {
        glm::vec3 cameraEuler;
        glm::vec2 stick;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0}, {1, 0, 0}},
        {{0, 90, 0}, {0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {1, 1}, {0.70710678f, 0, 0.70710678f}},  // longer than 1: normalised
        {{0, 0, 0}, {0.3f, 0.4f}, {0.3f, 0, 0.4f}},           // shorter: kept
        {{90, 0, 0}, {0, 1}, {0, 0, 0}},                      // looking straight down: no forward
        {{90, 0, 0}, {1, 0}, {1, 0, 0}},                      // right still works
    };
    for (const Case& c : cases) {
        PlayerScene s;
        s.camera->GetTransform().SetEulerAngles(c.cameraEuler);
        const glm::vec3 d = s.move->CalculateCameraRelativeDirection(c.stick.x, c.stick.y);
        EXPECT_NEAR(d.x, c.expected.x, kEps);
        EXPECT_NEAR(d.y, c.expected.y, kEps);
        EXPECT_NEAR(d.z, c.expected.z, kEps);
    }
}

// Looking straight down leaves the camera's forward axis with no horizontal part, so normalising
// it would divide by zero. A full forward push has to give no movement at all, and the sideways
// push afterwards shows that the controller still works.
TEST(DolphinSwimming, CameraLookingStraightDownIgnoresVerticalStick) {
    PlayerScene s;
    s.camera->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    s.Stick(0.0f, 1.0f);
    s.Frames(60);
    EXPECT_NEAR(glm::length(s.Position()), 0.0f, kEps);
    s.Stick(1.0f, 0.0f);
    s.Frames(60);
    EXPECT_GT(s.Position().x, 1.0f);
    EXPECT_NEAR(s.Position().z, 0.0f, kEps);
}

TEST(DolphinSwimming, CentredStickEasesToRestAndKeepsHeadingBankAndPitchFollow) {
    PlayerScene s;
    s.Stick(1.0f, 0.0f);
    s.Frames(90);
    EXPECT_NEAR(s.Heading(), 90.0f, 0.5f);
    EXPECT_NEAR(s.move->CurrentTilt(), -18.0f, 0.1f);  // stick right banks negative
    // The same bank seen through the transform: Euler angles are reported in 0 to 360, so -18
    // reads as 342.
    EXPECT_NEAR(s.dolphin->GetTransform().EulerAngles().z, 342.0f, 0.1f);
    s.Stick(0.0f, 0.0f);
    s.Frames(90);
    EXPECT_LT(s.move->CurrentSpeed(), 0.01f);
    // With no input there is no direction to turn to, so the heading must be held rather than
    // eased back to 0, unlike the bank, which does return to level.
    EXPECT_NEAR(s.Heading(), 90.0f, 0.5f);  // still facing its last direction
    EXPECT_NEAR(s.move->CurrentTilt(), 0.0f, 0.1f);
    const glm::vec3 rest = s.Position();
    // Speed only approaches zero, so rest means that ten more frames drift by less than a
    // thousandth of a unit, not that the position is identical.
    s.Frames(10);
    EXPECT_NEAR(glm::length(s.Position() - rest), 0.0f, 1e-3f);
}

TEST(DolphinSwimming, PauseFreezesPositionAndSmoothing) {
    PlayerScene s;
    s.Stick(0.0f, 1.0f);
    s.Frames(10);
    const glm::vec3 p = s.Position();
    const float speed = s.move->CurrentSpeed();
    // A time scale of 0 makes the frames' scaled step zero. Position and speed are compared
    // exactly, so the smoothing must cope with a zero step without dividing by it or nudging its
    // state.
    s.world.GetTime().SetTimeScale(0.0f);
    s.Frames(30);
    EXPECT_EQ(s.Position(), p);
    EXPECT_EQ(s.move->CurrentSpeed(), speed);
    s.world.GetTime().SetTimeScale(1.0f);
    s.Frames(1);
    EXPECT_GT(s.move->CurrentSpeed(), speed);  // resumes from the same velocity state
}

TEST(DolphinSwimming, OnlyThePlayerDolphinActs) {
    PlayerScene s;
    SceneObject& other = s.world.CreateObject("Other");
    // The controller compares its own object with the game controller's `Player`, so pointing that
    // elsewhere must disable the stick, both depth buttons and the jump at once. The sound count
    // catches a jump that is refused but still heard.
    s.gc->Player = &other;
    s.Stick(1.0f, 1.0f);
    s.move->OnUpPressed();
    s.move->OnDownPressed();
    s.move->Jump();
    s.Frames(30);
    EXPECT_EQ(s.Position(), glm::vec3(0.0f));
    EXPECT_EQ(s.Heading(), 0.0f);
    EXPECT_FALSE(s.move->IsMovingUp());
    EXPECT_FALSE(s.move->IsMovingDown());
    EXPECT_FALSE(s.move->IsJumping());
    EXPECT_EQ(s.sfx->OneShotCount(), 0u);
}

// The limit of 10 is tested before a step is taken, not after. From 9.98 a 0.02 s step at 4 units
// per second adds 0.08 and ends at 10.06; the next frame sees a height past 10, stops the rise and
// leaves the position there without pulling it back.
TEST(DolphinDepth, RisingStopsOneStepPastTheUpperLimitAndReturnsToTheBlendTree) {
    PlayerScene s;
    s.Frames(1);
    s.dolphin->GetTransform().SetPosition({0.0f, 9.98f, 0.0f});
    s.move->OnUpPressed();
    EXPECT_TRUE(s.move->IsMovingUp());
    EXPECT_TRUE(s.animator->IsInState("SwimUp"));
    s.Frames(1, 0.02f);
    EXPECT_NEAR(s.Position().y, 10.06f, 1e-4f);
    EXPECT_TRUE(s.move->IsMovingUp());
    s.Frames(1, 0.02f);
    EXPECT_NEAR(s.Position().y, 10.06f, 1e-4f);
    EXPECT_FALSE(s.move->IsMovingUp());
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));

    // At the limit a press does nothing, and neither does a release afterwards.
    s.dolphin->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    s.move->OnUpPressed();
    EXPECT_FALSE(s.move->IsMovingUp());
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));
}

TEST(DolphinDepth, ButtonsSwitchBetweenRisingAndSinking) {
    PlayerScene s;
    s.Frames(1);
    s.move->OnUpPressed();
    // The latest press wins and the two states exclude each other. The late release of the first
    // button must then leave the sinking alone, or letting go of one finger would cancel the
    // other.
    s.move->OnDownPressed();  // down while rising: sinking at once
    EXPECT_FALSE(s.move->IsMovingUp());
    EXPECT_TRUE(s.move->IsMovingDown());
    EXPECT_TRUE(s.animator->IsInState("SwimDown"));
    s.move->OnUpReleased();  // nothing left to release
    EXPECT_TRUE(s.move->IsMovingDown());
    EXPECT_TRUE(s.animator->IsInState("SwimDown"));
    s.Frames(30);
    // The tolerance is just over one frame's step, 4 / 60 or about 0.067, so the test does not
    // depend on whether the first frame already moves.
    EXPECT_NEAR(s.Position().y, -2.0f, 0.07f);   // 4 units per second for half a second
    // The nose closes a tenth of its remaining gap to -25 degrees each frame at 60 frames per
    // second. After 30 frames 0.9^30, about 0.042, of the gap is left, giving about -23.9.
    EXPECT_NEAR(s.move->CurrentNoseTilt(), -25.0f * (1.0f - std::pow(0.9f, 30.0f)), 0.05f);
    s.move->OnDownReleased();
    EXPECT_FALSE(s.move->IsMovingDown());
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));
    const float y = s.Position().y;
    s.Frames(10);
    EXPECT_EQ(s.Position().y, y);
}

TEST(DolphinDepth, CrossingTheUnderwaterLimitSwitchesBubblesMusicAndTint) {
    PlayerScene s;
    s.sound->PlayMusic(s.gameplayMusic, true);
    s.Frames(1);
    s.dolphin->GetTransform().SetPosition({0.0f, -1.9f, 0.0f});
    s.move->OnDownPressed();
    // Each frame sinks about 0.067 and tests the depth before moving. The heights tested are about
    // -1.9, -1.967 and -2.033, so the third frame is the first to switch the bubbles on.
    s.Frames(1);  // at -1.9 still above the limit
    EXPECT_FALSE(s.bubbles->ActiveSelf());
    s.Frames(2);  // now below -2 before the step
    EXPECT_LT(s.Position().y, -2.0f);
    EXPECT_TRUE(s.bubbles->ActiveSelf());
    EXPECT_EQ(s.music->Clip(), s.underwaterMusic);
    EXPECT_TRUE(s.music->IsPlaying());
    EXPECT_FLOAT_EQ(s.music->Volume(), 1.0f);
    // Releasing holds the depth, so the dolphin stays under the limit while the tint has two
    // seconds to ease in.
    s.move->OnDownReleased();
    s.Frames(120);
    EXPECT_NEAR(s.panel->Color().a, 0.7f, 0.01f);  // eased in under water
    EXPECT_NEAR(s.panel->Color().r, 0.227f, kEps);

    s.move->OnUpPressed();
    // The count of 120 bounds the wait: if the bubbles never switched off, the loop would still
    // end and the next check would fail.
    for (int i = 0; i < 120 && s.bubbles->ActiveSelf(); ++i) s.Frames(1);
    EXPECT_FALSE(s.bubbles->ActiveSelf());
    EXPECT_GE(s.Position().y, -2.0f);
    EXPECT_EQ(s.music->Clip(), s.gameplayMusic);
    EXPECT_FLOAT_EQ(s.music->Volume(), 0.3f);
    s.move->OnUpReleased();
    s.Frames(120);
    EXPECT_NEAR(s.panel->Color().a, 0.0f, 0.01f);
}

TEST(DolphinDepth, NoTintChangeWhileCelebratingButBubblesStillSwitch) {
    PlayerScene s;
    // An active `win` object is what marks the celebration. The panel gets a colour unlike the
    // underwater tint, so even a small step of easing would show in the exact comparison.
    s.win->SetActive(true);
    s.panel->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    s.dolphin->GetTransform().SetPosition({0.0f, -3.0f, 0.0f});
    s.Frames(30);
    EXPECT_EQ(s.panel->Color(), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(s.bubbles->ActiveSelf());
}

TEST(DolphinDepth, WithoutBubblesTheTintStillFollowsAndMusicIsLeftAlone) {
    PlayerScene s;
    // The music switch hangs on the bubble object's state change. Without that object there is no
    // change to react to, so the gameplay clip stays, while the tint depends on depth alone.
    s.move->BubbleParticles.Reset();
    s.sound->PlayMusic(s.gameplayMusic, true);
    s.dolphin->GetTransform().SetPosition({0.0f, -3.0f, 0.0f});
    s.Frames(60);
    EXPECT_GT(s.panel->Color().a, 0.5f);
    EXPECT_EQ(s.music->Clip(), s.gameplayMusic);
}

// A blocked step is dropped whole: no shortened step and no slide along the wall. In the first row
// the sphere's front starts at 0.5 and the 0.2 sweep takes it to 0.7, past the wall's face at
// 0.55.
TEST(DolphinBlocking, SphereSweepDropsBlockedStepsOnly) {
    struct Case {
        glm::vec3 step;
        int wallLayer;
        bool moves;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.1f}, 0, false},  // sweep of 0.2 with radius 0.5 reaches 0.55
        {{0.0f, 0.0f, -0.1f}, 0, true},  // away from the wall
        {{0.1f, 0.0f, 0.0f}, 0, true},   // along it
        {{0.0f, 0.0f, 0.1f}, 3, true},   // a wall on a layer outside the mask
    };
    for (const Case& c : cases) {
        PlayerScene s;
        SceneObject& wall = s.world.CreateObject("Wall");
        wall.SetLayer(c.wallLayer);
        wall.GetTransform().SetPosition({0.0f, 0.0f, 0.55f + 0.5f});  // near face at z = 0.55
        wall.AddComponent<BoxCollider>().size = {10.0f, 10.0f, 1.0f};
        s.Frames(1);
        s.move->ApplyMovementWithCollision(c.step);
        // The two exact comparisons together allow just the full step or the starting point, so a
        // partial move fails one of them in either kind of row.
        EXPECT_EQ(s.Position() == c.step, c.moves) << c.step.x << "," << c.step.z << " layer " << c.wallLayer;
        EXPECT_EQ(s.Position() == glm::vec3(0.0f), !c.moves);
    }
}

TEST(DolphinBlocking, ABlockedDolphinKeepsItsSpeedAndGoesOnWhenFree) {
    PlayerScene s;
    SceneObject& wall = s.world.CreateObject("Wall");
    wall.GetTransform().SetPosition({0.0f, 0.0f, 1.5f});
    wall.AddComponent<BoxCollider>().size = {10.0f, 10.0f, 1.0f};
    s.Stick(0.0f, 1.0f);
    s.Frames(90);
    // The wall is centred at 1.5 and 1 thick, so its near face is at z = 1 and a sphere of radius
    // 0.5 would touch it with its centre at 0.5. Dropping whole steps stops the dolphin somewhere
    // short of that.
    EXPECT_LT(s.Position().z, 0.5f);
    EXPECT_GT(s.Position().z, 0.2f);
    // Blocking discards the step and leaves the smoothed speed alone, so once the wall is gone two
    // frames at 8 units per second add about 0.27 without a new run-up.
    EXPECT_NEAR(s.move->CurrentSpeed(), 8.0f, 0.01f);
    s.world.Destroy(wall);
    s.Frames(2);
    EXPECT_GT(s.Position().z, 0.5f);
}

}  // namespace
}  // namespace dp::game
