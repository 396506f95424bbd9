// Recordings of play: every kind of scripted-input line written and read back, the times a
// recording writes applying in the frame they came from, the window's lines applying before
// the frame, and the recorder's file as a run goes.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/InputRecorder.h"
#include "app/ScriptRunner.h"
#include "app/ScriptedInputFile.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace dp::app {
namespace {

// Checks that actions written as script lines read back exactly, and that they land in the frame
// they belong to. The first tests only pass actions through FormatScriptLine and ParseInputScript.
// The later ones run a small World, with a ScriptRunner feeding Input, or an InputRecorder writing
// to a string that is then searched and parsed again. Times are compared as exact doubles, because
// a small difference can move an action into the next frame.
ScriptAction At(double t, decltype(ScriptAction::what) what) {
    ScriptAction a;
    a.timeSeconds = t;
    a.what = std::move(what);
    return a;
}

// Equal as the game sees them (the variant's alternatives compared field by field).
::testing::AssertionResult SameAction(const ScriptAction& a, const ScriptAction& b) {
    // No tolerance here: a time that lost its last digit in the text counts as a failure.
    if (a.timeSeconds != b.timeSeconds) return ::testing::AssertionFailure() << "time " << a.timeSeconds << " vs " << b.timeSeconds;
    // Has to come before the visit below, since std::get throws when the other action holds a
    // different alternative.
    if (a.what.index() != b.what.index()) return ::testing::AssertionFailure() << "kind differs";
    bool same = std::visit(
        [&](const auto& x) {
            using A = std::decay_t<decltype(x)>;
            const A& y = std::get<A>(b.what);
            if constexpr (std::is_same_v<A, InputEvent>) {
                // An InputEvent is a variant itself, so it gets the same two steps again: first
                // the kind, then the fields.
                if (x.index() != y.index()) return false;
                return std::visit(
                    [&](const auto& e) {
                        using E = std::decay_t<decltype(e)>;
                        const E& f = std::get<E>(y);
                        // Each branch is compiled only for its own event type, which lets it name
                        // fields the others lack. A kind with no branch, such as FocusLostEvent,
                        // is equal as soon as the index matches, so a new event with fields needs
                        // a branch here or its values go uncompared.
                        if constexpr (std::is_same_v<E, KeyEvent>) return e.key == f.key && e.down == f.down;
                        else if constexpr (std::is_same_v<E, MouseMoveEvent>) return e.position == f.position;
                        else if constexpr (std::is_same_v<E, MouseButtonEvent>)
                            return e.button == f.button && e.down == f.down && e.position == f.position;
                        else if constexpr (std::is_same_v<E, TouchEvent>)
                            return e.fingerId == f.fingerId && e.action == f.action && e.position == f.position;
                        else if constexpr (std::is_same_v<E, GamepadAxisEvent>) return e.axis == f.axis && e.value == f.value;
                        else if constexpr (std::is_same_v<E, GamepadButtonEvent>) return e.button == f.button && e.down == f.down;
                        else if constexpr (std::is_same_v<E, AxisOverrideEvent>) return e.axis == f.axis && e.value == f.value;
                        else if constexpr (std::is_same_v<E, ScreenSizeEvent>) return e.width == f.width && e.height == f.height;
                        else return true;
                    },
                    x);
            } else if constexpr (std::is_same_v<A, PressWidgetAction>) {
                return x.objectName == y.objectName;
            } else if constexpr (std::is_same_v<A, HoldWidgetAction>) {
                return x.objectName == y.objectName && x.down == y.down;
            } else if constexpr (std::is_same_v<A, BackgroundAction>) {
                return x.background == y.background;
            } else if constexpr (std::is_same_v<A, WindowAction>) {
                return x.change == y.change;
            } else {
                // QuitAction ends up here: it has no fields to compare, so the kind alone decides.
                return true;
            }
        },
        a.what);
    if (!same) return ::testing::AssertionFailure() << "values differ";
    return ::testing::AssertionSuccess();
}

void ExpectRoundTrip(const ScriptAction& action) {
    // A failed ASSERT leaves only this function, so a caller's loop goes on with its next action
    // and one bad line does not hide the others.
    const auto line = FormatScriptLine(action);
    ASSERT_TRUE(line) << "no line for an action of kind " << action.what.index();
    const Result<std::vector<ScriptAction>> back = ParseInputScript(*line + "\n", "rec.txt");
    ASSERT_TRUE(back) << *line << ": " << back.error();
    // One action in must give one action out. This also has to hold before front() is read below.
    ASSERT_EQ(back->size(), 1u) << *line;
    EXPECT_TRUE(SameAction(action, back->front())) << *line;
}

TEST(InputRecording, EveryKindOfLineReadsBackAsWritten) {
    // Awkward numbers on purpose: a touch in normalised units times the width, a stick from
    // a raw controller value, a time summed from float frame times.
    double t = 0.0;
    // Each float is widened before it is added, so t ends near 2.2833 with the float's error
    // carried along 137 times, and a short decimal would not give it back.
    for (int i = 0; i < 137; ++i) t += 0.0166667f;
    const float touchX = 0.3141592f * 1280.0f;
    // About -0.37675, with no short decimal form. It is used again with its sign turned for
    // RightY, so both signs are covered.
    const float stick = -12345.0f / 32767.0f;
    const std::vector<ScriptAction> table = {
        At(0.0, InputEvent{KeyEvent{Key::LeftShift, true}}),
        At(t, InputEvent{KeyEvent{Key::Enter, false}}),
        At(t, InputEvent{MouseMoveEvent{{touchX, 719.0f}}}),
        At(t, InputEvent{MouseButtonEvent{MouseButton::Left, true, {10.0f, 20.0f}}}),
        At(t, InputEvent{MouseButtonEvent{MouseButton::Right, false, {-3.5f, 1e-7f}}}),
        At(t, InputEvent{MouseButtonEvent{MouseButton::Middle, true, {0.0f, 0.0f}}}),
        At(t, InputEvent{TouchEvent{0, TouchAction::Down, {touchX, 0.1f * 720.0f}}}),
        At(t, InputEvent{TouchEvent{3, TouchAction::Move, {1.0f / 3.0f, 2.0f / 3.0f}}}),
        At(t, InputEvent{TouchEvent{9, TouchAction::Up, {1279.99f, 0.0f}}}),
        At(t, InputEvent{TouchEvent{1, TouchAction::Cancel, {0.0f, 0.0f}}}),
        At(t, InputEvent{GamepadAxisEvent{GamepadAxis::LeftX, stick}}),
        At(t, InputEvent{GamepadAxisEvent{GamepadAxis::LeftY, -1.0f}}),
        At(t, InputEvent{GamepadAxisEvent{GamepadAxis::RightX, 1.0f}}),
        At(t, InputEvent{GamepadAxisEvent{GamepadAxis::RightY, -stick}}),
        At(t, InputEvent{GamepadAxisEvent{GamepadAxis::LeftTrigger, 0.0f}}),
        At(t, InputEvent{GamepadAxisEvent{GamepadAxis::RightTrigger, 32767.0f / 32767.0f}}),
        At(t, InputEvent{GamepadButtonEvent{GamepadButton::DPadLeft, true}}),
        At(t, InputEvent{GamepadButtonEvent{GamepadButton::South, false}}),
        At(t, InputEvent{AxisOverrideEvent{"Horizontal", 0.25f}}),
        At(t, InputEvent{AxisOverrideEvent{"Vertical", std::nullopt}}),
        At(t, InputEvent{ScreenSizeEvent{1920, 1080}}),
        At(t, PressWidgetAction{"Play_btn"}),
        At(t, PressWidgetAction{"Level 3 button"}),
        At(t, HoldWidgetAction{"Jump_btn", true}),
        At(t, HoldWidgetAction{"Jump_btn", false}),
        At(t, BackgroundAction{true}),
        At(t, BackgroundAction{false}),
        At(t, WindowAction{WindowAction::Change::FocusLost}),
        At(t, WindowAction{WindowAction::Change::FocusGained}),
        At(t, WindowAction{WindowAction::Change::Minimised}),
        At(t, WindowAction{WindowAction::Change::Restored}),
        At(1e9, QuitAction{}),
    };
    // The table mixes plain values with extremes, such as 1e-7 for a position and 1e9 for a time,
    // so the number format has to hold for small and large values alike.
    for (const ScriptAction& a : table) ExpectRoundTrip(a);
}

TEST(InputRecording, EveryKeyAndControllerButtonHasANameThatReadsBack) {
    // Keys are walked from 1, buttons and axes from 0. Count ends each loop, so a value added
    // before it is tested without a change here, and fails until it has a name that both the
    // writer and the parser know.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        // The helper's failure message points at its own lines, so the trace adds which value was
        // being tried.
        SCOPED_TRACE(k);
        ExpectRoundTrip(At(1.0, InputEvent{KeyEvent{static_cast<Key>(k), true}}));
    }
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
        SCOPED_TRACE(b);
        ExpectRoundTrip(At(1.0, InputEvent{GamepadButtonEvent{static_cast<GamepadButton>(b), false}}));
    }
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) {
        SCOPED_TRACE(a);
        // 0.5 lies inside both the stick range of -1..1 and the trigger range of 0..1, so one
        // value serves for every axis.
        ExpectRoundTrip(At(1.0, InputEvent{GamepadAxisEvent{static_cast<GamepadAxis>(a), 0.5f}}));
    }
}

TEST(InputRecording, WhatTheParserWouldReadDifferentlyHasNoLine) {
    // Several entries sit just past something the round trip accepts: finger 9 has a line and 10
    // has none, and a widget name may have spaces inside but not in front. An axis name may not
    // hold a space at all.
    const std::vector<ScriptAction> table = {
        At(1.0, InputEvent{FocusLostEvent{}}),  // carried by the focus lost line
        At(1.0, InputEvent{KeyEvent{Key::Unknown, true}}),
        At(1.0, InputEvent{TouchEvent{10, TouchAction::Down, {1.0f, 1.0f}}}),
        At(1.0, InputEvent{MouseMoveEvent{{NAN, 1.0f}}}),
        At(1.0, InputEvent{AxisOverrideEvent{"two words", 0.5f}}),
        At(1.0, InputEvent{ScreenSizeEvent{0, 720}}),
        At(1.0, PressWidgetAction{"Button#2"}),
        At(1.0, PressWidgetAction{" padded"}),
        At(1.0, HoldWidgetAction{"", true}),
        At(-1.0, QuitAction{}),
    };
    // On a failure value_or shows the line that was written although there should be none.
    for (const ScriptAction& a : table) EXPECT_FALSE(FormatScriptLine(a)) << FormatScriptLine(a).value_or("?");
}

TEST(InputRecording, NewLinesRefuseBadArguments) {
    struct Case { std::string line; std::string expected; };
    // The two range cases belong together: -0.5 is within a stick's -1..1 but is refused for
    // ltrigger, whose range starts at 0.
    const std::vector<Case> cases = {
        {"1 mouse move 1", "rec.txt:1: mouse wants"},
        {"1 mouse down thumb 1 1", "rec.txt:1: unknown mouse button \"thumb\""},
        {"1 mouse up left x 1", "rec.txt:1: mouse position must be two numbers"},
        {"1 pad axis leftz 0", "rec.txt:1: unknown controller axis \"leftz\""},
        {"1 pad axis leftx 1.5", "rec.txt:1: axis values must be -1..1"},
        {"1 pad axis ltrigger -0.5", "rec.txt:1: trigger values must be 0..1"},
        {"1 pad axis leftx", "rec.txt:1: pad axis wants"},
        {"1 resize 0 720", "rec.txt:1: resize wants"},
        {"1 resize 1280.5 720", "rec.txt:1: resize wants"},
        {"1 focus away", "rec.txt:1: focus wants 'lost' or 'gained'"},
        {"1 minimise now", "rec.txt:1: minimise takes no arguments"},
        {"1 touch lift 0 1 1", "rec.txt:1: touch wants down, move, up or cancel"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<ScriptAction>> r = ParseInputScript(c.line + "\n", "rec.txt");
        EXPECT_FALSE(r) << c.line;
        // rfind with position 0 looks only at the start, so the message must begin with the
        // expected text but may go on after it. The prefix includes the file name and line number
        // that the parser puts in front.
        EXPECT_EQ(r.error().rfind(c.expected, 0), 0u) << c.line << " -> " << r.error();
    }
}

// The time of frame k is the sum of k float frame times, as Time sums it. Written with fewer
// digits (a millisecond, say) it would read back a hair past that frame's time and apply a
// frame late; the recording's digits read back to the same double.
TEST(InputRecording, RecordedTimesApplyInTheirOwnFrame) {
    int lateWithMilliseconds = 0;
    for (const float dt : {0.02f, 1.0f / 60.0f, 0.0166667f, 0.1f}) {
        double previous = 0.0;
        double now = 0.0;
        for (int k = 1; k <= 20000; ++k) {
            // The float step is widened to double and added once for each frame, so the rounding
            // error grows over the 20000 frames as it would in a long run.
            now += dt;
            const auto parsed = ParseInputScript(FormatScriptTime(now) + " quit\n", "t");
            ASSERT_TRUE(parsed);
            const double back = parsed->front().timeSeconds;
            ASSERT_EQ(back, now) << "frame " << k << " dt " << dt;
            // The two halves pin the line to one frame: this frame's time has reached it, within
            // 1e-9, and the previous frame's had not.
            ASSERT_TRUE(back <= now + 1e-9 && back > previous + 1e-9);
            // Counts the frames a rounded time would miss. At 1/60 s the first frame ends at about
            // 0.016667, which rounds to 0.017 and so is only reached a frame later.
            lateWithMilliseconds += std::round(now * 1000.0) / 1000.0 > now + 1e-9 ? 1 : 0;
            // Moved on only after the checks, which need the time of the frame before.
            previous = now;
        }
    }
    // If rounding to milliseconds never came out late, these frame times would not show why the
    // extra digits are needed.
    EXPECT_GT(lateWithMilliseconds, 0) << "the rounding trap this guards against did not show";
}

// Scaled time stands still in a paused frame: the clock tells which frames ran paused.
std::vector<bool> PausedFrames(const std::string& script, int frames, bool pauseOnFocusLoss = true) {
    auto parsed = ParseInputScript(script, "s");
    EXPECT_TRUE(parsed) << parsed.error();
    World world;
    world.AddSystem<ScriptRunner>(std::move(*parsed), pauseOnFocusLoss);
    world.AddSystem<Input>();
    std::vector<bool> paused;
    // Entry i stands for the frame whose time is 0.1 * (i + 1), so a pause at 0.2 shows first in
    // the second entry.
    for (int i = 0; i < frames; ++i) {
        const double before = world.GetTime().TimeSeconds();
        // As a double 0.1f is a hair above 0.1, so the summed frame times do reach script times
        // such as 0.2 and 0.3.
        world.RunFrame(0.1f);
        // Exact equality is right here, since a paused frame adds nothing to the scaled clock.
        paused.push_back(world.GetTime().TimeSeconds() == before);
    }
    return paused;
}

TEST(InputRecording, WindowPausesHoldInTheFrameOfTheirTimeAsTheWindowsOwnDo) {
    using V = std::vector<bool>;
    // Frame times 0.1, 0.2, ...: the window's lines pause the frame at their time ...
    EXPECT_EQ(PausedFrames("0.2 minimise\n0.4 restore\n", 5), (V{false, true, true, false, false}));
    // The frames at 0.2 and 0.3 are paused. The one at 0.4 already runs, because focus comes back
    // before it.
    EXPECT_EQ(PausedFrames("0.2 focus lost\n0.4 focus gained\n", 5), (V{false, true, true, false, false}));
    // With pauseOnFocusLoss off the same script leaves each frame running.
    EXPECT_EQ(PausedFrames("0.2 focus lost\n0.4 focus gained\n", 5, false), (V{false, false, false, false, false}));
    // ... a background line from the next frame, as before ...
    EXPECT_EQ(PausedFrames("0.2 background\n0.4 foreground\n", 5), (V{false, false, true, true, false}));
    // ... and the reasons are separate: restoring keeps a focus pause.
    EXPECT_EQ(PausedFrames("0.1 focus lost\n0.2 minimise\n0.3 restore\n0.5 focus gained\n", 6),
              (V{true, true, true, true, false, false}));
    // After a press at the same time, a window line waits for the input step (file order).
    EXPECT_EQ(PausedFrames("0.2 press Nothing\n0.2 minimise\n", 3), (V{false, false, true}));
}

TEST(InputRecording, FocusLostLetsGoOfHeldKeysInItsFrame) {
    auto parsed = ParseInputScript("0.1 key down w\n0.3 key down a\n0.3 focus lost\n", "s");
    ASSERT_TRUE(parsed);
    World world;
    // Pausing on focus loss is switched off, so the test sees the letting go of keys by itself.
    world.AddSystem<ScriptRunner>(std::move(*parsed), false);
    Input& input = world.AddSystem<Input>();
    world.RunFrame(0.1f);
    world.RunFrame(0.1f);
    // Shows that the key was held at 0.2, without which finding it up at 0.3 would prove nothing.
    EXPECT_TRUE(input.GetKey(Key::W));
    world.RunFrame(0.1f);
    EXPECT_FALSE(input.GetKey(Key::W));
    // Down and let go in one frame: pressed in this frame (no press is lost), up in the next.
    EXPECT_TRUE(input.GetKeyDown(Key::A));
    world.RunFrame(0.1f);
    EXPECT_FALSE(input.GetKey(Key::A));
}

TEST(InputRecorder, StampsEachLineWithTheFrameItWasAppliedInAndFlushesEveryFrame) {
    auto parsed = ParseInputScript("0.2 press Nothing\n0.2 key down w\n0.3 background\n", "s");
    ASSERT_TRUE(parsed);
    World world;
    auto& runner = world.AddSystem<ScriptRunner>(std::move(*parsed));
    world.AddSystem<Input>();
    auto stream = std::make_unique<std::ostringstream>();
    // Taken before the stream is moved into the recorder. Moving a unique_ptr leaves the stream
    // where it is, so the text can be read while the recorder lives.
    std::ostringstream& text = *stream;
    auto& recorder = world.AddSystem<InputRecorder>(std::move(stream), std::vector<std::string>{"--fixed-dt 0.1"});
    // The script's actions reach the recorder through this listener, while the window's own events
    // are noted by hand further down. Both end up in one file.
    runner.SetListener([&recorder](const ScriptAction& a) { recorder.Note(a); });

    world.RunFrame(0.1f);
    EXPECT_EQ(text.str().rfind("# dolphin-park input recording", 0), 0u);
    // The header holds the strings handed to the recorder, each behind a #, and then the screen
    // size. The # lets the parser pass over them when the file is read back.
    EXPECT_NE(text.str().find("# --fixed-dt 0.1\n# screen 1280x720\n"), std::string::npos);
    // The window's events between frames: the adapter's own focus event is carried by the line.
    recorder.NoteInput(InputEvent{KeyEvent{Key::D, true}});
    recorder.NoteInput(InputEvent{FocusLostEvent{}});
    WindowSignal focusLost;
    focusLost.change = WindowChange::FocusLost;
    recorder.NoteWindowSignal(focusLost);
    WindowSignal resized;
    resized.resized = true;
    recorder.NoteWindowSignal(resized);  // comes as the adapter's resize
    world.RunFrame(0.1f);
    // Read after the frame has run, because events noted between frames are stamped with the time
    // of the frame that follows, not with the moment they were noted.
    const std::string t2 = FormatScriptTime(world.GetTime().RealTimeSeconds());
    const std::string afterTwo = text.str();
    // What was noted before the frame comes first, then the script's lines of 0.2 in file order.
    // The four lines have to be adjacent, so a second line for the focus event or one for the
    // resize would break the match.
    EXPECT_NE(afterTwo.find(t2 + " key down d\n" + t2 + " focus lost\n" + t2 + " press Nothing\n" + t2 + " key down w\n"),
              std::string::npos)
        << afterTwo;
    world.RunFrame(0.1f);
    const std::string t3 = FormatScriptTime(world.GetTime().RealTimeSeconds());
    EXPECT_NE(text.str().find(t3 + " background\n"), std::string::npos);

    // A close signal is written as a quit line, so playing the file back ends the run where the
    // window was closed.
    WindowSignal closed;
    closed.close = true;
    recorder.NoteWindowSignal(closed);
    world.RunFrame(0.1f);
    EXPECT_NE(text.str().find(" quit\n"), std::string::npos);
    // The focus event and the resize signal that were left out on purpose do not count as
    // unwritable.
    EXPECT_EQ(recorder.Unwritable(), 0);

    // The whole file reads back as the run's input, in its order.
    const Result<std::vector<ScriptAction>> back = ParseInputScript(text.str(), "rec.txt");
    ASSERT_TRUE(back) << back.error();
    // Six actions: key d, focus lost, press, key w, background and quit.
    EXPECT_EQ(back->size(), 6u);
}

TEST(InputRecorder, WhatCameAfterTheLastFrameIsNotWritten) {
    std::stringbuf file;  // outlives the world and its recorder
    {
        // The inner block destroys the world before the file is read, so anything the recorder
        // still writes on its way out is in the text being checked.
        World world;
        world.AddSystem<Input>();
        auto& recorder = world.AddSystem<InputRecorder>(std::make_unique<std::ostream>(&file), std::vector<std::string>{});
        recorder.NoteInput(InputEvent{KeyEvent{Key::W, true}});
        world.RunFrame(0.1f);
        recorder.NoteInput(InputEvent{KeyEvent{Key::Space, true}});  // the run ends before a frame applies it
    }
    // The key was noted before the first frame and carries that frame's time, which is 0.1f
    // widened to a double.
    EXPECT_NE(file.str().find(FormatScriptTime(0.1f) + " key down w\n"), std::string::npos) << file.str();
    EXPECT_EQ(file.str().find("space"), std::string::npos) << file.str();
}

TEST(InputRecorder, ARunWithNoFrameStillLeavesAHeader) {
    std::stringbuf file;
    {
        World world;
        // No frame runs here, so the header cannot depend on one. The file is read after the
        // recorder is gone.
        world.AddSystem<InputRecorder>(std::make_unique<std::ostream>(&file), std::vector<std::string>{"--frames 0"});
    }
    EXPECT_NE(file.str().find("# --frames 0\n"), std::string::npos);
    const Result<std::vector<ScriptAction>> back = ParseInputScript(file.str(), "rec.txt");
    ASSERT_TRUE(back);
    // A file with nothing but header lines is a valid script with no actions, not an error.
    EXPECT_TRUE(back->empty());
}

}  // namespace
}  // namespace dp::app
