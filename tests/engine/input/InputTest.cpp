/*
 * Feeds raw touch, mouse, key, gamepad and scripted events into an Input and checks what each
 * frame reports. Events queue up until BeginFrame settles them into that frame's state, and a
 * press and its release are spread over two frames so that polling code sees both. Most tests call
 * BeginFrame directly with a rising time; the scripted one lets World drive it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace dp {
namespace {

// One frame's expected state for a finger. When present is false, the phase, position and delta
// are not looked at.
struct FrameExpectation {
    const char* what;
    bool present;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
};

void ExpectFinger(const Input& input, int finger, const FrameExpectation& e) {
    const Touch* t = input.FindTouch(finger);
    // ASSERT leaves this helper but not the calling test, so later frames are still checked after
    // a mismatch. The null test below ends the case where no touch was expected.
    ASSERT_EQ(t != nullptr, e.present) << e.what;
    if (t == nullptr) return;
    EXPECT_EQ(t->phase, e.phase) << e.what;
    EXPECT_EQ(t->position, e.position) << e.what;
    EXPECT_EQ(t->deltaPosition, e.delta) << e.what;
}

TEST(InputTouches, PhasesAndDeltasFollowTheFinger) {
    Input input;
    double t = 0;
    input.TouchDown(3, {100, 50});
    input.TouchMove(3, {110, 50});  // movement in the down frame still reports Began
    input.BeginFrame(t += 0.1);
    // The move is folded into the first report: the position is the latest one, but the delta
    // stays 0 because no earlier frame showed this finger.
    ExpectFinger(input, 3, {"down", true, TouchPhase::Began, {110, 50}, {0, 0}});
    input.TouchMove(3, {130, 40});
    input.BeginFrame(t += 0.1);
    // The delta runs from the position of the last frame: (130,40) - (110,50) = (20,-10).
    ExpectFinger(input, 3, {"moved", true, TouchPhase::Moved, {130, 40}, {20, -10}});
    input.BeginFrame(t += 0.1);
    ExpectFinger(input, 3, {"resting", true, TouchPhase::Stationary, {130, 40}, {0, 0}});
    input.TouchUp(3, {135, 40});
    input.BeginFrame(t += 0.1);
    // The lift carries its own position, so the last 5 pixels of travel still appear as a delta.
    ExpectFinger(input, 3, {"lifted", true, TouchPhase::Ended, {135, 40}, {5, 0}});
    input.BeginFrame(t += 0.1);
    ExpectFinger(input, 3, {"gone", false, TouchPhase::Ended, {}, {}});
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputTouches, TapBetweenTwoFramesIsNotLost) {
    Input input;
    input.TouchDown(0, {10, 10});
    input.TouchUp(0, {10, 10});
    input.TouchDown(1, {500, 10});
    input.BeginFrame(0.1);
    // Down and up arrived together, so this frame reports Began and the lift waits for the next
    // one. The second finger's down is not held back by it.
    ExpectFinger(input, 0, {"tap down", true, TouchPhase::Began, {10, 10}, {0, 0}});
    ExpectFinger(input, 1, {"second finger", true, TouchPhase::Began, {500, 10}, {0, 0}});
    input.TouchCancel(1);
    input.BeginFrame(0.2);
    ExpectFinger(input, 0, {"tap up", true, TouchPhase::Ended, {10, 10}, {0, 0}});
    ExpectFinger(input, 1, {"canceled", true, TouchPhase::Canceled, {500, 10}, {0, 0}});
    input.TouchDown(0, {20, 20});  // same finger id again right away
    input.BeginFrame(0.3);
    ExpectFinger(input, 0, {"new touch", true, TouchPhase::Began, {20, 20}, {0, 0}});
}

TEST(InputTouches, MouseIsFingerZeroUntilARealTouchArrives) {
    Input input;
    input.PressMouse(MouseButton::Left, {200, 100});
    input.BeginFrame(0.1);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    ExpectFinger(input, 0, {"press", true, TouchPhase::Began, {200, 100}, {0, 0}});
    input.MoveMouse({260, 100});
    input.BeginFrame(0.2);
    ExpectFinger(input, 0, {"drag", true, TouchPhase::Moved, {260, 100}, {60, 0}});
    // The 60-pixel drag reads as 6, a tenth of the movement.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 6.0f);
    input.BeginFrame(0.3);
    ExpectFinger(input, 0, {"hold", true, TouchPhase::Stationary, {260, 100}, {0, 0}});
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
    input.ReleaseMouse(MouseButton::Left, {260, 100});
    input.BeginFrame(0.4);
    ExpectFinger(input, 0, {"release", true, TouchPhase::Ended, {260, 100}, {0, 0}});
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));

    input.MoveMouse({300, 300});  // moving without a button is no touch
    input.BeginFrame(0.5);
    EXPECT_EQ(input.TouchCount(), 0);

    input.PressMouse(MouseButton::Left, {300, 300});
    input.BeginFrame(0.6);
    // The real finger uses the same id as the mouse's finger, so the two can't be reported in one
    // frame. Canceled goes out now and the new Began a frame later.
    input.TouchDown(0, {40, 40});  // a real finger: the mouse's finger is canceled first
    input.BeginFrame(0.7);
    EXPECT_FALSE(input.MouseActsAsTouch());
    ASSERT_EQ(input.TouchCount(), 1);
    ExpectFinger(input, 0, {"mouse finger canceled", true, TouchPhase::Canceled, {300, 300}, {0, 0}});
    input.BeginFrame(0.8);
    ExpectFinger(input, 0, {"real finger", true, TouchPhase::Began, {40, 40}, {0, 0}});
}

TEST(InputKeys, HeldDownAndUpAreFrameExact) {
    Input input;
    input.PressKey(Key::W);
    input.BeginFrame(0.1);
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.AnyKey());
    input.PressKey(Key::W);  // auto-repeat
    input.BeginFrame(0.2);
    EXPECT_TRUE(input.GetKey(Key::W));
    // A repeated press of a key that is already held must not count as a new one.
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    input.ReleaseKey(Key::W);
    input.BeginFrame(0.3);
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    input.BeginFrame(0.4);
    EXPECT_FALSE(input.GetKeyUp(Key::W));
}

TEST(InputKeys, QuickPressesBetweenFramesAreAllSeen) {
    Input input;
    input.PressKey(Key::Space);
    input.ReleaseKey(Key::Space);
    input.PressKey(Key::Space);
    input.ReleaseKey(Key::Space);
    // Four queued events take three frames: the first press, then its release with the second
    // press, then the last release. A release can share a frame with the press after it, but not
    // with the press before it.
    input.BeginFrame(0.1);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
    input.BeginFrame(0.2);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_TRUE(input.GetKeyDown(Key::Space)) << "the second press follows the first release";
    input.BeginFrame(0.3);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST(InputKeys, FocusLossLetsGoOfEverything) {
    Input input;
    input.PressKey(Key::D);
    input.Push(GamepadAxisEvent{GamepadAxis::LeftX, -0.9f});
    input.TouchDown(0, {1, 1});
    input.BeginFrame(0.1);
    // Losing focus acts as a release of the key and a cancel of the touch, and it also zeroes the
    // stick, so nothing stays stuck while the real releases go elsewhere.
    input.Push(FocusLostEvent{});
    input.BeginFrame(0.2);
    EXPECT_FALSE(input.GetKey(Key::D));
    EXPECT_TRUE(input.GetKeyUp(Key::D));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(InputAxes, KeysSticksAndOverridesCombine) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float stickX;
        float expected;
    };
    // Opposite keys sum to 0, and between keys and stick the value of larger magnitude wins: -1
    // from A beats 0.4 from the stick.
    const Case cases[] = {
        {"nothing", {}, 0.0f, 0.0f},
        {"d", {Key::D}, 0.0f, 1.0f},
        {"left arrow", {Key::Left}, 0.0f, -1.0f},
        {"a and d cancel", {Key::A, Key::D}, 0.0f, 0.0f},
        {"stick", {}, 0.5f, 0.5f},
        {"stick inside its dead zone", {}, 0.1f, 0.0f},
        {"key beats a smaller stick", {Key::A}, 0.4f, -1.0f},
    };
    for (const Case& c : cases) {
        // A fresh Input for each case keeps held keys and stick values from leaking into the next.
        Input input;
        for (Key k : c.keys) input.PressKey(k);
        input.Push(GamepadAxisEvent{GamepadAxis::LeftX, c.stickX});
        input.BeginFrame(0.1);
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.expected) << c.what;
    }

    Input input;
    input.PressKey(Key::W);
    input.SetAxis("Vertical", -0.25f);
    input.BeginFrame(0.1);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.25f) << "an override wins over keys";
    input.ClearAxis("Vertical");
    input.BeginFrame(0.2);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);

    LogCapture log;
    EXPECT_EQ(input.GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(input.GetAxis("Throttle"), 0.0f);
    // Two reads of the unknown axis give one log entry, so code polling it every frame doesn't
    // flood the log.
    EXPECT_EQ(log.Count(LogChannel::Error, "Input axis 'Throttle' is not set up"), 1);
}

TEST(InputKeys, NamesRoundTrip) {
    // Walks the enum by number, which relies on its values running without gaps from 1 up to
    // Count.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key k = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyFromName("Left Shift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("ENTER"), Key::Enter);
    EXPECT_EQ(KeyFromName("banana"), std::nullopt);
    // Unknown and empty names give nullopt, not some default key.
    EXPECT_EQ(KeyFromName(""), std::nullopt);
}

TEST(ScriptedInput, ActionsFireAtTheirRealTimeInOrder) {
    World world;
    Input& input = world.AddSystem<Input>();
    auto script = std::make_shared<ScriptedInput>();
    // The actions are added out of time order on purpose; they must fire by time, and in the order
    // added when times are equal.
    script->TouchBegan(0.3, 0, {900, 300}).TouchMoved(0.4, 0, {800, 300});
    script->PressKey(0.2, Key::Space);
    script->ReleaseKey(0.2, Key::Space);  // same time: after the press
    script->SetAxis(0.1, "Horizontal", 0.5f);
    input.AddSource(script);
    world.GetTime().SetTimeScale(0.0f);  // a paused game still gets its script

    world.RunFrame(0.1f);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
    world.RunFrame(0.1f);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    world.RunFrame(0.1f);
    // Both key actions were due at 0.2, but the release shows one frame after the press, as with
    // live input.
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    world.RunFrame(0.1f);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(-100, 0));
    EXPECT_TRUE(script->Finished());

    input.EnsureFrame(world);  // already settled this frame: nothing changes
    // Settling a second time would have turned this finger Stationary, as no new movement has
    // arrived.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
}

}  // namespace
}  // namespace dp
