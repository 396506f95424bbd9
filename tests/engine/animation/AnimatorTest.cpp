/*
 * Drives an Animator through whole world frames and checks the state it reports, the pose it gives
 * to a child part and the event callbacks it makes. Every clip used here holds Body at one
 * constant x, so the x read back after a frame tells which states or layers took part and with
 * what weight. Controllers are plain data: a test builds one, adds parameters or transitions where
 * it needs them, and moves it into a Model, which owns the world. Orders such as CrossFade or
 * SetTrigger are given first and Frames then moves time on, because poses, triggers and events are
 * worked out during a frame.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Clip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace dp {
namespace {

// Ten of these frames make one second, so Frames(5) without a step of its own means 0.5 s.
constexpr float kFrame = 0.1f;

// A clip that holds the part "Body" at local x = `x` the whole time.
std::shared_ptr<Clip> HoldX(const std::string& name, float x, float seconds = 1.0f) {
    auto clip = std::make_shared<Clip>(name, seconds);
    // Key times are fractions of the clip, not seconds, so 0 and 1 cover it whatever its length.
    // Both keys hold the same x, so every sample gives exactly x.
    clip->AddPositionTrack("Body", {{0.0f, {x, 0, 0}}, {1.0f, {x, 0, 0}}});
    return clip;
}

// The state has a length of its own beside the clip's. Both get the same seconds here, so
// normalised time is the elapsed time over that number: 0.5 s into a 2 s state is 0.25.
AnimatorState State(const std::string& name, float x, float seconds, bool loop) {
    AnimatorState s;
    s.name = name;
    s.clip = HoldX(name, x, seconds);
    s.lengthSeconds = seconds;
    s.loop = loop;
    return s;
}

// A model: root with the animator and a child part "Body".
struct Model {
    std::vector<std::string> events;  // declared first: outlives the world
    World world;
    // These initialisers run in declaration order: the system is in the world before any object,
    // and root exists before body is made its child.
    AnimationSystem& system = world.AddSystem<AnimationSystem>();
    SceneObject& root = world.CreateObject("dolphin");
    SceneObject& body = world.CreateObject("Body", &root);
    Animator* animator = nullptr;

    explicit Model(AnimatorController controller) {
        // The controller comes in by value, so a test can move in one it has edited; it is moved
        // once more into the shared object the animator is given.
        animator = &root.AddComponent<Animator>(std::make_shared<AnimatorController>(std::move(controller)));
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
    float BodyX() const { return body.GetTransform().LocalPosition().x; }
    void Record(const std::string& event) {
        // The callback keeps this Model's address, so a Model must stay where it was built. The
        // name is captured by value because the argument is often a temporary made from a literal.
        animator->OnEvent(event, [this, event] { events.push_back(event); });
    }
};

// One layer whose first state, Swim, is the one a new animator starts in. The poses at 0, 10 and
// -10 differ enough that a blended x can be read as a weight.
AnimatorController SwimController() {
    AnimatorController c;
    AnimatorLayer base;
    base.name = "Base";
    base.states.push_back(State("Swim", 0.0f, 1.0f, true));
    base.states.push_back(State("Jump", 10.0f, 2.0f, false));
    // back() is still Jump here. Moved below the next push, this would give the exit to Bite,
    // which has to stay without one for the test of the held last pose.
    base.states.back().exitState = "Swim";
    base.states.push_back(State("Bite", -10.0f, 0.5f, false));
    c.layers.push_back(base);
    return c;
}

TEST(Animator, CrossFadeLastsTheFractionOfTheTargetStateLengthAndBlendsThePose) {
    Model m(SwimController());
    m.Frames(1);
    EXPECT_NEAR(m.BodyX(), 0.0f, 1e-5f);
    m.animator->CrossFade("Jump", 0.25f);  // Jump lasts 2 s: the fade takes 0.5 s
    EXPECT_TRUE(m.animator->IsInState("Jump")) << "the target is current from the call on";
    EXPECT_FALSE(m.animator->IsInState("Swim"));
    m.Frames(2);  // 0.2 s of 0.5
    EXPECT_TRUE(m.animator->IsInTransition());
    // The fade weight is 0.2 / 0.5 = 0.4, so x is 0.4 of the way from Swim's 0 to Jump's 10.
    EXPECT_NEAR(m.BodyX(), 4.0f, 1e-3f);
    m.Frames(2);  // 0.4 s
    EXPECT_NEAR(m.BodyX(), 8.0f, 1e-3f);
    m.Frames(1);  // 0.5 s: done
    EXPECT_FALSE(m.animator->IsInTransition());
    EXPECT_NEAR(m.BodyX(), 10.0f, 1e-3f);
    // Jump's own clock ran during the fade, so it is 0.5 s into its 2 s and does not start over
    // when the fade ends.
    EXPECT_NEAR(m.animator->NormalisedTime(), 0.25f, 1e-4f);
}

TEST(Animator, CrossFadeOfZeroSwitchesAtOnceAndUnknownStatesChangeNothing) {
    Model m(SwimController());
    LogCapture log;
    m.animator->CrossFade("Bite", 0.0f);
    m.Frames(1);
    EXPECT_TRUE(m.animator->IsInState("Bite"));
    EXPECT_FALSE(m.animator->IsInTransition());
    EXPECT_NEAR(m.BodyX(), -10.0f, 1e-5f);

    m.animator->CrossFade("Fly", 0.1f);
    // The second identical request is there for the count below: a repeated miss is logged once,
    // not per call.
    m.animator->CrossFade("Fly", 0.1f);
    EXPECT_TRUE(m.animator->IsInState("Bite"));
    EXPECT_EQ(log.Count(LogChannel::Warning, "Animator on 'dolphin': no state 'Fly' on layer 0"), 1);
    // This controller has layer 0 only. A known state name on a layer that does not exist must not
    // fall back to layer 0.
    m.animator->CrossFade("Swim", 0.0f, 3);
    EXPECT_TRUE(m.animator->IsInState("Bite"));
}

TEST(Animator, NonLoopingStateExitsToItsExitStateWhenItEnds) {
    Model m(SwimController());
    m.animator->CrossFade("Jump", 0.0f);
    m.Frames(19);  // 1.9 s of 2
    EXPECT_TRUE(m.animator->IsInState("Jump"));
    EXPECT_NEAR(m.animator->NormalisedTime(), 0.95f, 1e-4f);
    // The twentieth frame brings Jump to its 2 s. The exit is taken within that frame, and Swim
    // begins at 0 with nothing carried over.
    m.Frames(1);
    EXPECT_TRUE(m.animator->IsInState("Swim"));
    EXPECT_NEAR(m.animator->NormalisedTime(), 0.0f, 1e-6f);
}

TEST(Animator, StateWithoutExitHoldsItsLastPoseAtNormalisedTimeOne) {
    Model m(SwimController());
    m.animator->CrossFade("Bite", 0.0f);
    // One second is twice Bite's length; the time stops at 1 and does not run on to 2.
    m.Frames(10);
    EXPECT_TRUE(m.animator->IsInState("Bite"));
    EXPECT_FLOAT_EQ(m.animator->NormalisedTime(), 1.0f);
}

TEST(Animator, FloatParametersAndTriggerTransitions) {
    AnimatorController c = SwimController();
    c.floats = {{"Horizontal", 0.0f}, {"Vertical", 0.5f}};
    c.triggers = {"Fall"};
    // The fields are trigger, source state, target state and fade as a fraction of the target's
    // length; a fade of 0 switches at once.
    c.layers[0].transitions.push_back({"Fall", "Jump", "Bite", 0.0f});  // only from Jump
    Model m(std::move(c));
    LogCapture log;

    EXPECT_FLOAT_EQ(m.animator->GetFloat("Vertical"), 0.5f);
    m.animator->SetFloat("Horizontal", -0.75f);
    EXPECT_FLOAT_EQ(m.animator->GetFloat("Horizontal"), -0.75f);
    // Setting an undeclared parameter must not create it: the read below gives 0, not 3.
    m.animator->SetFloat("Speed", 3.0f);
    EXPECT_FLOAT_EQ(m.animator->GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "Animator on 'dolphin': no float parameter 'Speed'"));

    m.animator->SetTrigger("Fall");
    m.Frames(2);
    EXPECT_TRUE(m.animator->IsInState("Swim")) << "no transition from Swim";
    EXPECT_TRUE(m.animator->IsTriggerSet("Fall")) << "an untaken trigger stays set";
    // The trigger set two frames ago is still waiting, so the first frame in Jump takes the
    // transition to Bite.
    m.animator->Play("Jump");
    m.Frames(1);
    EXPECT_TRUE(m.animator->IsInState("Bite"));
    EXPECT_FALSE(m.animator->IsTriggerSet("Fall")) << "taking the transition consumes it";

    m.animator->SetTrigger("Fall");
    // Cleared before any frame can see it, so this time Jump is entered and kept.
    m.animator->ResetTrigger("Fall");
    m.animator->Play("Jump");
    m.Frames(1);
    EXPECT_TRUE(m.animator->IsInState("Jump"));
}

TEST(Animator, AnyStateTransitionWithADuration) {
    AnimatorController c = SwimController();
    c.triggers = {"Fall"};
    // An empty source state matches whatever state is current, here Swim.
    c.layers[0].transitions.push_back({"Fall", "", "Jump", 0.5f});  // 1 s of Jump's 2
    Model m(std::move(c));
    m.animator->SetTrigger("Fall");
    m.Frames(5);
    EXPECT_TRUE(m.animator->IsInState("Jump"));
    EXPECT_TRUE(m.animator->IsInTransition());
    // The fade already moves in the frame that takes the trigger: five frames are 0.5 s of 1 s,
    // and half of 10 is 5.
    EXPECT_NEAR(m.BodyX(), 5.0f, 1e-3f);
}

TEST(Animator, LayerWeightsBlendAnOverrideLayerOverTheBase) {
    AnimatorController c = SwimController();
    AnimatorLayer wave;
    wave.name = "Wave";
    // At weight 0 the layer still has its current state but adds nothing to the pose, so Body
    // stays at Swim's 0 at first.
    wave.weight = 0.0f;
    wave.states.push_back(State("Wave", 4.0f, 1.0f, true));
    c.layers.push_back(wave);
    Model m(std::move(c));
    m.Frames(1);
    EXPECT_NEAR(m.BodyX(), 0.0f, 1e-5f);
    m.animator->SetLayerWeight(1, 0.25f);
    EXPECT_FLOAT_EQ(m.animator->GetLayerWeight(1), 0.25f);
    m.Frames(1);
    // The layer pulls the base pose towards its own by its weight: 0 + 0.25 × (4 - 0) = 1.
    EXPECT_NEAR(m.BodyX(), 1.0f, 1e-4f);
    m.animator->SetLayerWeight(1, 1.0f);
    m.Frames(1);
    EXPECT_NEAR(m.BodyX(), 4.0f, 1e-4f);
    m.animator->SetLayerWeight(1, 7.0f);  // clamped
    EXPECT_FLOAT_EQ(m.animator->GetLayerWeight(1), 1.0f);
    EXPECT_TRUE(m.animator->IsInState("Wave", 1));
    // Full weight hides the base layer's pose without ending its state; each layer keeps a current
    // state of its own.
    EXPECT_TRUE(m.animator->IsInState("Swim", 0));
}

TEST(Animator, BlendTreeWeighsItsClipsByTheTwoParameters) {
    AnimatorController c;
    c.floats = {{"Horizontal", 0.0f}, {"Vertical", 0.0f}};
    AnimatorState tree;
    tree.name = "Blend Tree";
    tree.loop = true;
    tree.lengthSeconds = 1.0f;
    tree.blendX = "Horizontal";
    tree.blendY = "Vertical";
    // Each motion pairs a clip with its point in the plane of the two parameters. At a motion's
    // own point only its pose shows.
    tree.motions = {{HoldX("Idle", 0.0f), {0, 0}}, {HoldX("Right", 2.0f), {1, 0}},
                    {HoldX("Left", -2.0f), {-1, 0}}, {HoldX("Forward", 6.0f), {0, 1}}};
    c.layers.push_back(AnimatorLayer{"Base", 1.0f, {tree}, "", {}});
    Model m(std::move(c));
    struct Case {
        float h, v, x;
    };
    // The last case lies midway between Idle and Right, so x is the even mix of 0 and 2.
    for (const Case& k : {Case{0, 0, 0}, Case{1, 0, 2}, Case{-1, 0, -2}, Case{0, 1, 6}, Case{0.5f, 0, 1}}) {
        m.animator->SetFloat("Horizontal", k.h);
        m.animator->SetFloat("Vertical", k.v);
        m.Frames(1);
        EXPECT_NEAR(m.BodyX(), k.x, 1e-3f) << "at (" << k.h << ", " << k.v << ")";
    }
}

// Events ------------------------------------------------------------------------------------

AnimatorController EventController(bool loop) {
    AnimatorController c;
    AnimatorState s = State("Jump", 0.0f, 1.0f, loop);
    // The state lasts 1 s, so these fractions are also seconds. Two events sit on the borders 0
    // and 1, and 0.3 and 0.35 lie close enough to fall into one step.
    s.events = {{0.0f, "Start"}, {0.3f, "Mid"}, {0.35f, "Late"}, {1.0f, "End"}};
    AnimatorState idle = State("Idle", 0.0f, 1.0f, true);
    idle.events = {{0.5f, "Idle"}};
    // Idle comes first and is therefore the starting state; the tests have to Play Jump to reach
    // its events.
    c.layers.push_back(AnimatorLayer{"Base", 1.0f, {idle, s}, "", {}});
    return c;
}

TEST(AnimatorEvents, FireOncePerPassIncludingTwoInOneFrameAndTheEndAtExactlyOne) {
    Model m(EventController(false));
    // Idle is recorded too, so an event from the wrong state would show up in the exact
    // comparisons.
    for (const char* e : {"Start", "Mid", "Late", "End", "Idle"}) m.Record(e);
    m.animator->Play("Jump");
    // The step 0 -> 0.25 includes its starting edge on a fresh state, otherwise Start at 0 would
    // be missed.
    m.Frames(1, 0.25f);
    EXPECT_EQ(m.events, (std::vector<std::string>{"Start"}));
    m.Frames(1, 0.25f);  // 0.25 -> 0.5 passes two events
    EXPECT_EQ(m.events, (std::vector<std::string>{"Start", "Mid", "Late"}));
    // Steps of 0.25 and 0.5 are exact in binary, so the sum is exactly 1 and End is tested on the
    // border itself.
    m.Frames(1, 0.5f);  // lands exactly on 1
    EXPECT_EQ(m.events.back(), "End");
    m.Frames(5, 0.25f);
    EXPECT_EQ(m.events, (std::vector<std::string>{"Start", "Mid", "Late", "End"})) << "the held end fires no more";
}

TEST(AnimatorEvents, LoopingStateFiresEachEventOncePerLoopEvenWhenAFrameSpansLoops) {
    Model m(EventController(true));
    for (const char* e : {"Start", "Mid", "Late", "End"}) m.Record(e);
    m.animator->Play("Jump");
    m.Frames(1, 0.5f);   // 0 -> 0.5: Start, Mid, Late
    m.Frames(1, 1.0f);   // 0.5 -> 1.5: End, Start (next loop), Mid, Late
    m.Frames(1, 0.25f);  // 1.5 -> 1.75: nothing
    EXPECT_EQ(m.events, (std::vector<std::string>{"Start", "Mid", "Late", "End", "Start", "Mid", "Late"}));
    // A looping state's time is not wrapped: 1.75 means three quarters through the second loop.
    EXPECT_NEAR(m.animator->NormalisedTime(), 1.75f, 1e-4f);
}

TEST(AnimatorEvents, NeverFireOnAStateBeingFadedOut) {
    Model m(EventController(false));
    for (const char* e : {"Start", "Mid", "Late", "End", "Idle"}) m.Record(e);
    m.animator->Play("Jump");
    m.Frames(1, 0.1f);
    // The first step has fired Start while Jump was current; only what happens under the fade is
    // to be compared.
    m.events.clear();
    m.animator->CrossFade("Idle", 1.0f);  // Jump keeps moving under the fade for 1 s
    // Jump would pass Mid, Late and End in this second, yet only Idle's event at 0.5 may be heard.
    m.Frames(10, 0.1f);
    EXPECT_EQ(m.events, (std::vector<std::string>{"Idle"}));
}

TEST(AnimatorEvents, CallbackThatChangesStateStopsTheOldStatesEvents) {
    Model m(EventController(false));
    m.Record("Late");
    m.animator->OnEvent("Mid", [&m] {
        m.events.push_back("Mid");
        m.animator->Play("Idle");
    });
    m.animator->Play("Jump");
    // The step 0 -> 0.5 covers Mid and Late. Mid's callback leaves Jump, so Late must be dropped
    // although it was due in the same step.
    m.Frames(1, 0.5f);
    EXPECT_EQ(m.events, (std::vector<std::string>{"Mid"}));
    EXPECT_TRUE(m.animator->IsInState("Idle"));
}

TEST(AnimatorEvents, UnboundEventIsReportedOnce) {
    Model m(EventController(true));
    LogCapture log;
    m.animator->Play("Jump");
    // Three seconds are three loops, so Mid comes up three times for the one warning.
    m.Frames(6, 0.5f);
    EXPECT_EQ(log.Count(LogChannel::Warning, "Animator on 'dolphin': nothing bound to event 'Mid'"), 1);
}

// Time ----------------------------------------------------------------------------------------

TEST(Animator, TimeScaleZeroFreezesTimeFadesTriggersAndEvents) {
    AnimatorController c = EventController(false);
    c.triggers = {"Go"};
    c.layers[0].transitions.push_back({"Go", "", "Idle", 0.0f});
    Model m(std::move(c));
    m.Record("Mid");
    m.animator->Play("Jump");
    m.Frames(1, 0.2f);
    m.world.GetTime().SetTimeScale(0.0f);
    m.animator->SetTrigger("Go");
    // Frames still run, but with no scaled time: Jump stays at 0.2, short of Mid at 0.3, and the
    // trigger is kept instead of taken.
    m.Frames(20, 0.2f);
    EXPECT_NEAR(m.animator->NormalisedTime(), 0.2f, 1e-5f);
    EXPECT_TRUE(m.animator->IsInState("Jump"));
    EXPECT_TRUE(m.events.empty());
    m.world.GetTime().SetTimeScale(1.0f);
    // The waiting trigger is taken in the first frame in which time moves again.
    m.Frames(1, 0.2f);
    EXPECT_TRUE(m.animator->IsInState("Idle"));
}

TEST(Animator, DisabledAnimatorDoesNotAdvanceAndTemplateCopiesPlayOnTheirOwn) {
    Model m(SwimController());
    m.animator->Play("Jump");
    m.animator->SetEnabled(false);
    m.Frames(5);
    EXPECT_FLOAT_EQ(m.animator->NormalisedTime(), 0.0f);
    m.animator->SetEnabled(true);
    m.Frames(5);
    EXPECT_NEAR(m.animator->NormalisedTime(), 0.25f, 1e-4f);

    // The copy is made while the original is in the middle of Jump, so any shared or copied
    // playback would show.
    SceneObject& copy = m.world.Instantiate(m.root, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsInState("Swim")) << "a copy starts in the default state";
    copied->Play("Bite");
    m.Frames(1);
    // This reads the copy's own Body. The value is local to its parent, so placing the copy at x =
    // 5 does not enter into it.
    EXPECT_NEAR(copy.GetTransform().FindChild("Body")->LocalPosition().x, -10.0f, 1e-4f);
    EXPECT_TRUE(m.animator->IsInState("Jump"));
}

}  // namespace
}  // namespace dp
