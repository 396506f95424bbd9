/*
 * Tests clips at two levels: a Clip sampled straight into a Pose without a world, and a ClipPlayer
 * that advances named clips with the world's frames and moves the child objects their tracks name.
 * Key times and sample times are fractions of the clip, while the player turns seconds, clip
 * length and speed into that fraction. Track paths start below the object that carries the player.
 * A pose entry holds position, rotation and scale separately, and a part may have only some of
 * them.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Clip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dp {
namespace {

TEST(Clip, KeyframeTracksInterpolateLinearlyOrSmoothly) {
    Clip clip("leap", 2.0f);
    // Sampling depends on the keys being in time order, which the clip has to arrange: at 0.25 the
    // neighbours are the keys at 0 and 0.5, giving {1, 2, 0}.
    clip.AddPositionTrack("Model", {{1.0f, {4, 0, 0}}, {0.0f, {0, 0, 0}}, {0.5f, {2, 4, 0}}});  // unsorted
    clip.AddScaleTrack("Model/Tail", {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}}, Interpolation::Smooth);
    Pose pose;
    struct Case {
        float t;
        glm::vec3 position;
    };
    // Times outside 0 to 1 give the first or last key. At 0.75 the result is halfway from {2, 4,
    // 0} to {4, 0, 0}, which is {3, 2, 0}.
    for (const Case& c : {Case{-1.0f, {0, 0, 0}}, Case{0.25f, {1, 2, 0}}, Case{0.5f, {2, 4, 0}},
                          Case{0.75f, {3, 2, 0}}, Case{2.0f, {4, 0, 0}}}) {
        clip.Sample(c.t, pose);
        const glm::vec3 p = *pose.Find("Model")->position;
        EXPECT_NEAR(glm::distance(p, c.position), 0.0f, 1e-5f) << "t = " << c.t;
    }
    clip.Sample(0.5f, pose);
    EXPECT_NEAR(pose.Find("Model/Tail")->scale->x, 2.0f, 1e-5f);
    clip.Sample(0.25f, pose);
    // Linear interpolation would give exactly 1.5 here, so a smaller value shows that the smooth
    // curve is in use.
    EXPECT_LT(pose.Find("Model/Tail")->scale->x, 1.5f) << "Catmull-Rom with clamped ends eases out of the first key";
    // No track turns Model, so its rotation stays unset and is not filled with an identity.
    EXPECT_FALSE(pose.Find("Model")->rotation.has_value());
}

TEST(Clip, RotationTracksAndPoseFunctions) {
    Clip clip("turn", 1.0f);
    clip.AddEulerTrack("Fin", {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}});
    // The track supplies Fin's rotation and this function its position; neither may wipe out the
    // other in the shared pose entry.
    clip.SetPoseFunction([](float t, Pose& pose) { pose.SetPosition("Fin", {0, t * 2.0f, 0}); });
    Pose pose;
    clip.Sample(0.5f, pose);
    const glm::quat q = *pose.Find("Fin")->rotation;
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f);  // 45° toward +x
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(pose.Find("Fin")->position->y, 1.0f, 1e-6f);
}

// The members build the chain trainer, Model, Arm from the top down, each parent before its child,
// with the player on the root.
struct Trainer {
    World world;
    AnimationSystem& system = world.AddSystem<AnimationSystem>();
    SceneObject& root = world.CreateObject("trainer");
    SceneObject& model = world.CreateObject("Model", &root);
    SceneObject& arm = world.CreateObject("Arm", &model);
    ClipPlayer& player = root.AddComponent<ClipPlayer>();
};

TEST(ClipPlayer, PlaysNamedClipsAtTheirOwnSpeedAndMovesTheKeyedChild) {
    Trainer t;
    auto swim = std::make_shared<Clip>("fem_trainer_swim_01", 2.0f);
    swim->AddPositionTrack("Model/Arm", {{0.0f, {0, 0, 0}}, {1.0f, {0, 10, 0}}});
    auto wave = std::make_shared<Clip>("wave", 1.0f);
    wave->AddPositionTrack("Model", {{0.0f, {5, 0, 0}}, {1.0f, {5, 0, 0}}});
    t.player.AddClip(swim);
    // The false makes wave play once, which the end of the test relies on.
    t.player.AddClip(wave, false);

    ASSERT_TRUE(t.player.SetSpeed("fem_trainer_swim_01", 0.3f));
    EXPECT_FLOAT_EQ(t.player.Speed("fem_trainer_swim_01"), 0.3f);
    ASSERT_TRUE(t.player.Play("fem_trainer_swim_01"));
    for (int i = 0; i < 10; ++i) t.world.RunFrame(0.1f);  // 1 s × 0.3 = 0.3 s of 2
    EXPECT_NEAR(t.player.NormalisedTime(), 0.15f, 1e-4f);
    // 0.15 of the way from y = 0 to y = 10.
    EXPECT_NEAR(t.arm.GetTransform().LocalPosition().y, 1.5f, 1e-3f);
    EXPECT_TRUE(t.player.IsPlaying("fem_trainer_swim_01"));

    t.player.Play("wave");
    // 1.2 s runs past wave's single second. The model keeps the last pose after the player has
    // stopped.
    for (int i = 0; i < 12; ++i) t.world.RunFrame(0.1f);
    EXPECT_NEAR(t.model.GetTransform().LocalPosition().x, 5.0f, 1e-5f);
    EXPECT_FALSE(t.player.IsPlaying()) << "a non-looping clip stops at its end";
}

TEST(ClipPlayer, UnknownClipsAreReportedAndChangeNothing) {
    Trainer t;
    t.player.AddClip(std::make_shared<Clip>("idle"));
    t.player.Play("idle");
    LogCapture log;
    EXPECT_FALSE(t.player.Play("dance"));
    EXPECT_FALSE(t.player.SetSpeed("dance", 2.0f));
    EXPECT_TRUE(t.player.IsPlaying("idle"));
    // Play and SetSpeed each log their own refusal, so two failed calls give two lines.
    EXPECT_EQ(log.Count(LogChannel::Warning, "ClipPlayer on 'trainer': no clip named 'dance'"), 2);
}

TEST(ClipPlayer, TimeScaleZeroFreezesAndDisabledPlayerDoesNotAdvance) {
    Trainer t;
    t.player.AddClip(std::make_shared<Clip>("idle", 1.0f));
    t.player.Play("idle");
    t.world.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 5; ++i) t.world.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(t.player.NormalisedTime(), 0.0f);
    t.world.GetTime().SetTimeScale(1.0f);
    t.player.SetEnabled(false);
    for (int i = 0; i < 5; ++i) t.world.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(t.player.NormalisedTime(), 0.0f);
    t.player.SetEnabled(true);
    t.world.RunFrame(0.1f);
    // Only this one frame counts; the time spent frozen or disabled is not caught up.
    EXPECT_NEAR(t.player.NormalisedTime(), 0.1f, 1e-5f);
}

TEST(ClipPlayer, MissingPartIsReportedOnceByName) {
    Trainer t;
    auto clip = std::make_shared<Clip>("reach", 1.0f);
    // Model has no child Hand, so the path finds nothing in any of the three frames, yet the
    // warning comes once.
    clip->AddPositionTrack("Model/Hand", {{0.0f, {1, 1, 1}}});
    t.player.AddClip(clip);
    t.player.Play("reach");
    LogCapture log;
    for (int i = 0; i < 3; ++i) t.world.RunFrame(0.1f);
    EXPECT_EQ(log.Count(LogChannel::Warning, "Animation on 'trainer': no part named 'Model/Hand'"), 1);
}

}  // namespace
}  // namespace dp
