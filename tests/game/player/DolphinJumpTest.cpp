#include <gtest/gtest.h>

#include "game/art/Dolphin.h"
#include "PlayerTestScene.h"

namespace dp::game {
namespace {

using test::PlayerScene;

// 1/32 s frames add up to whole seconds exactly.
constexpr float kDt = 1.0f / 32.0f;

TEST(DolphinJump, TimerEndsTheJumpAfterOneSecondAndPlaysTheSplash) {
    PlayerScene s;
    s.Frames(1, kDt);
    s.move->Jump();
    EXPECT_TRUE(s.move->IsJumping());
    EXPECT_TRUE(s.animator->IsInState("Jump"));
    EXPECT_EQ(s.sfx->OneShotCount(), 1u);
    s.move->Jump();  // ignored while the "Jump" state shows
    EXPECT_EQ(s.sfx->OneShotCount(), 1u);

    bool splashed = false;
    int frames = 0;
    while (s.move->IsJumping() && frames < 64) {
        s.Frames(1, kDt);
        ++frames;
        splashed = splashed || s.splashEffect->IsPlaying();
    }
    EXPECT_EQ(frames, 32);
    EXPECT_TRUE(splashed);  // the clip's re-entry event
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));
}

TEST(DolphinJump, OverlappingJumpsEachRunTheirOwnTimer) {
    PlayerScene s;
    s.Frames(1, kDt);
    s.move->Jump();
    s.Frames(30, kDt);  // 0.94 s: the 0.9 s clip has gone back to the blend tree
    ASSERT_TRUE(s.move->IsJumping());
    ASSERT_TRUE(s.animator->IsInState("Blend Tree"));
    s.move->Jump();  // a second jump and a second timer
    EXPECT_TRUE(s.animator->IsInState("Jump"));
    EXPECT_EQ(s.sfx->OneShotCount(), 2u);
    s.Frames(2, kDt);  // the first timer, 1 s after the first press, ends the jump
    EXPECT_FALSE(s.move->IsJumping());
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));

    s.move->OnDownPressed();
    EXPECT_TRUE(s.animator->IsInState("SwimDown"));
    s.Frames(30, kDt);  // the second timer ends 1 s after the second press
    EXPECT_FALSE(s.move->IsJumping());
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));
    EXPECT_TRUE(s.move->IsMovingDown());  // the timer only changes the animation
}

TEST(DolphinJump, APauseLengthensTheJump) {
    PlayerScene s;
    s.Frames(1, kDt);
    s.move->Jump();
    s.Frames(16, kDt);
    s.world.GetTime().SetTimeScale(0.0f);
    s.Frames(100, kDt);
    EXPECT_TRUE(s.move->IsJumping());
    EXPECT_TRUE(s.animator->IsInState("Jump"));
    s.world.GetTime().SetTimeScale(1.0f);
    s.Frames(15, kDt);
    EXPECT_TRUE(s.move->IsJumping());
    s.Frames(1, kDt);
    EXPECT_FALSE(s.move->IsJumping());
}

TEST(DolphinJump, JumpWhileRisingStopsTheRiseAndButtonsWaitForTheEnd) {
    PlayerScene s;
    s.Frames(1, kDt);
    s.move->OnUpPressed();
    s.Frames(4, kDt);
    const float y = s.Position().y;
    s.move->Jump();
    EXPECT_FALSE(s.move->IsMovingUp());
    s.move->OnUpPressed();    // ignored while jumping
    s.move->OnDownPressed();
    EXPECT_FALSE(s.move->IsMovingUp());
    EXPECT_FALSE(s.move->IsMovingDown());
    s.Frames(16, kDt);
    EXPECT_EQ(s.Position().y, y);  // the leap is the animation's, not the controller's
    s.Frames(20, kDt);
    EXPECT_FALSE(s.move->IsJumping());
    EXPECT_TRUE(s.animator->IsInState("Blend Tree"));  // up still "held", not resumed
    EXPECT_FALSE(s.move->IsMovingUp());
}

TEST(DolphinJump, StickDuringTheJumpUsesTheShapedInput) {
    struct Case {
        glm::vec2 stick;
        float targetSpeed;
    };
    const Case cases[] = {{{0.04f, 0.0f}, 0.0f}, {{0.0f, 1.0f}, 8.0f}};
    for (const Case& c : cases) {
        PlayerScene s;
        s.Stick(0.0f, 1.0f);
        s.Frames(40, kDt);  // swimming at full speed
        s.Stick(c.stick.x, c.stick.y);
        s.move->Jump();
        s.Frames(28, kDt);
        EXPECT_NEAR(s.move->CurrentSpeed(), c.targetSpeed, 0.05f) << c.stick.x;
        EXPECT_NEAR(s.Position().y, 0.0f, 1e-5f);
    }
}

TEST(DolphinJump, DolphinWithoutAnimatorCannotJumpButStillRisesAndSinks) {
    PlayerScene s(/*withAnimator=*/false);
    s.Frames(1, kDt);
    EXPECT_EQ(s.move->AnimatorComp(), nullptr);
    s.move->Jump();
    EXPECT_FALSE(s.move->IsJumping());
    EXPECT_EQ(s.sfx->OneShotCount(), 0u);
    s.move->OnUpPressed();
    s.Frames(8, kDt);
    EXPECT_NEAR(s.Position().y, 1.0f, 1e-4f);
    s.move->OnUpReleased();
    s.move->OnDownPressed();
    s.Frames(16, kDt);
    EXPECT_NEAR(s.Position().y, -1.0f, 1e-4f);
    s.Stick(0.5f, 0.5f);
    s.Frames(8, kDt);  // swimming needs no animator either
    EXPECT_GT(s.Position().x, 0.0f);
}

TEST(DolphinJump, ExplicitAnimatorReferenceWins) {
    PlayerScene s;
    SceneObject& model = s.world.CreateObject("Model", s.dolphin);
    auto& other = model.AddComponent<Animator>(BuildDolphinAnimatorController(BuildDolphin(DolphinColours::Pink)));
    SceneObject& second = s.world.CreateObject("Second");
    auto& move = second.AddComponent<DolphinMovement>();
    EXPECT_EQ(move.AnimatorComp(), nullptr);
    SceneObject& third = s.world.CreateObject("Third");
    third.SetActive(false);
    auto& chosen = third.AddComponent<DolphinMovement>();
    chosen.DolphinAnimator = other;
    third.SetActive(true);  // creation happens on first activation
    EXPECT_EQ(chosen.AnimatorComp(), &other);
}

}  // namespace
}  // namespace dp::game
