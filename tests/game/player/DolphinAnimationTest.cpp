/*
 * Plays the generated dolphin's animation clips on a real part hierarchy and checks the poses they
 * produce. The fixture turns each model part into a scene object, hangs an Animator on the root
 * and records the body's height whenever the re-entry event fires. The tests start a state by
 * cross-fade or set a blend parameter, run frames so that the animation system moves the parts,
 * then read the part transforms.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "game/art/Dolphin.h"
#include "game/player/DolphinAnimation.h"

namespace dp::game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The generated dolphin as part objects below an animated root, as the scene mounts it.
struct AnimatedDolphin {
    // Members are initialized in declaration order: the world comes first because the system and
    // the root are made from it.
    World world;
    AnimationSystem& system = world.AddSystem<AnimationSystem>();
    SceneObject& root = world.CreateObject("Dolphin");
    Model model = BuildDolphin(DolphinColours::ClassicGrey);
    std::vector<SceneObject*> parts;
    Animator* animator = nullptr;
    std::vector<float> impacts;  // root part height when the re-entry event fired

    AnimatedDolphin() {
        for (const ModelPart& p : model.parts) {
            // A negative index means a part directly below the root. A parent has to come before
            // its children in the model, because its object is looked up while the list is still
            // being filled.
            SceneObject* parent = p.parent < 0 ? &root : parts[static_cast<std::size_t>(p.parent)];
            SceneObject& o = world.CreateObject(p.name, parent);
            o.GetTransform().SetLocalPosition(p.position);
            o.GetTransform().SetLocalRotation(p.rotation);
            parts.push_back(&o);
        }
        animator = &root.AddComponent<Animator>(BuildDolphinAnimatorController(model));
        // The callback keeps this pointer, so the fixture must stay where it was built and not be
        // copied or moved.
        animator->OnEvent("AfterJumpImpact", [this] { impacts.push_back(Part("BodyFront").GetTransform().LocalPosition().y); });
    }
    // The objects are stored in the model's part order, so an index from the model fits this list
    // too. The name must belong to a part of the model.
    SceneObject& Part(const std::string& name) { return *parts[static_cast<std::size_t>(model.FindPart(name))]; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kDt);
    }
};

TEST(DolphinAnimation, ControllerHasTheStatesAndParametersTheSwimControllerUses) {
    AnimatedDolphin d;
    EXPECT_TRUE(d.animator->IsInState("Blend Tree"));
    for (const char* state : {"SwimUp", "SwimDown", "Jump", "BiteForward", "Shoot", "Blend Tree"}) {
        // With a fade of 0 the new state has to be current at once, without running a frame.
        d.animator->CrossFade(state, 0.0f);
        EXPECT_TRUE(d.animator->IsInState(state)) << state;
    }
    const auto& floats = d.animator->Controller()->floats;
    EXPECT_EQ(floats.count("Horizontal"), 1u);
    EXPECT_EQ(floats.count("Vertical"), 1u);
}

TEST(DolphinAnimation, JumpLeapsOutAndFiresTheReentryEventBackAtTheSurface) {
    AnimatedDolphin d;
    d.Frames(1);
    d.animator->CrossFade("Jump", 0.05f);
    float peak = 0.0f;
    // The 20 extra frames, a third of a second, carry the run past the end of the clip.
    const int frames = static_cast<int>(DolphinAnimationTimes::kJumpSeconds / kDt) + 20;
    for (int i = 0; i < frames; ++i) {
        d.Frames(1);
        peak = std::max(peak, d.Part("BodyFront").GetTransform().LocalPosition().y);
    }
    EXPECT_GT(peak, 0.9f * DolphinAnimationTimes::kJumpPeakHeight);  // clear of the water
    // Exactly one event per leap; a second would mean that the clip looped or fired again while
    // blending out.
    ASSERT_EQ(d.impacts.size(), 1u);
    EXPECT_NEAR(d.impacts[0], 0.0f, 0.3f);
    // The clip ends back in the blend tree with the body where it swims.
    EXPECT_TRUE(d.animator->IsInState("Blend Tree"));
    // Half a second for the blend out of the jump to settle, which allows the much tighter height
    // check.
    d.Frames(30);
    EXPECT_NEAR(d.Part("BodyFront").GetTransform().LocalPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(d.root.GetTransform().Position(), glm::vec3(0.0f));  // the object itself stays put
}

TEST(DolphinAnimation, TurningBendsTheTailToTheInsideOfTheTurn) {
    struct Case {
        float horizontal;
        float tailSide;  // sign of the flukes' x relative to the body
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
        AnimatedDolphin d;
        d.animator->SetFloat("Horizontal", c.horizontal);
        d.Frames(40);
        const float x = d.Part("Flukes").GetTransform().Position().x;
        // Multiplying by the expected side lets one comparison serve both turns: the flukes must
        // lie more than 0.05 to that side.
        EXPECT_GT(x * c.tailSide, 0.05f) << c.horizontal;
    }
}

TEST(DolphinAnimation, RisingAndSinkingShowTheNoseUpAndDown) {
    // The controller pitches the dolphin by +25 while rising; the clip must win over that.
    struct Case {
        const char* state;
        float controllerPitch;
        float noseSign;  // +1: beak above the body's centre
    };
    for (const Case c : {Case{"SwimUp", 25.0f, 1.0f}, Case{"SwimDown", -25.0f, -1.0f}}) {
        AnimatedDolphin d;
        d.root.GetTransform().SetEulerAngles({c.controllerPitch, 0.0f, 0.0f});
        d.animator->CrossFade(c.state, 0.0f);
        d.Frames(20);
        // A point one unit ahead of the body's centre stands in for the beak. At unit scale, a
        // height difference of 0.2 is a pitch of roughly 12 degrees.
        const glm::vec3 nose = d.Part("BodyFront").GetTransform().TransformPoint({0.0f, 0.0f, 1.0f});
        const glm::vec3 centre = d.Part("BodyFront").GetTransform().Position();
        EXPECT_GT((nose.y - centre.y) * c.noseSign, 0.2f) << c.state;
    }
}

}  // namespace
}  // namespace dp::game
