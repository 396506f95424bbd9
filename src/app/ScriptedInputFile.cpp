/*
 * Turns input script text into timed actions and actions back into script lines. ParseInputScript
 * cuts comments, splits a line into words, checks the time and leaves the rest to ParseAction,
 * apart from stick lines, which become two actions; the result is sorted by time. FormatScriptLine
 * goes the other way and gives nothing for an action the parser would refuse or change. The two
 * directions repeat the same names and limits, so a change to one needs the same change in the
 * other.
 */
#include "app/ScriptedInputFile.h"

#include <algorithm>
#include <cctype>
#include <type_traits>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "base/FileRead.h"
#include "base/Text.h"
#include "engine/input/Key.h"

namespace dp::app {

namespace {

// Splits at runs of white space, so tabs, indentation and the carriage return of a Windows line
// end all disappear. A blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Accepts a word only if the whole of it is a finite number. from_chars ignores the locale, so the
// decimal sign is a point everywhere, and it takes no leading plus sign.
std::optional<double> Number(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "1.5x" stops short of the end, "1e999" is out of range, and "inf" and "nan" do parse, which
    // is why the finite check is needed.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Looks up the script's word for a controller button, matching case exactly. PadButtonName keeps
// its own list of these words, so a new button has to be added in both places.
std::optional<GamepadButton> PadButton(const std::string& name) {
    static const std::map<std::string, GamepadButton> names = {
        {"south", GamepadButton::South}, {"east", GamepadButton::East}, {"west", GamepadButton::West},
        {"north", GamepadButton::North}, {"back", GamepadButton::Back}, {"start", GamepadButton::Start},
        {"lshoulder", GamepadButton::LeftShoulder}, {"rshoulder", GamepadButton::RightShoulder},
        {"lstick", GamepadButton::LeftStick}, {"rstick", GamepadButton::RightStick},
        {"dpad_up", GamepadButton::DPadUp}, {"dpad_down", GamepadButton::DPadDown},
        {"dpad_left", GamepadButton::DPadLeft}, {"dpad_right", GamepadButton::DPadRight}};
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// The same lookup for axes, with PadAxisName as its counterpart. Stick lines do not come through
// here; ParseInputScript picks their axes itself.
std::optional<GamepadAxis> PadAxis(const std::string& name) {
    static const std::map<std::string, GamepadAxis> names = {
        {"leftx", GamepadAxis::LeftX}, {"lefty", GamepadAxis::LeftY}, {"rightx", GamepadAxis::RightX},
        {"righty", GamepadAxis::RightY}, {"ltrigger", GamepadAxis::LeftTrigger}, {"rtrigger", GamepadAxis::RightTrigger}};
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// EventText writes these same three words, so the spellings have to stay equal.
std::optional<MouseButton> MouseButtonNamed(const std::string& name) {
    if (name == "left") return MouseButton::Left;
    if (name == "right") return MouseButton::Right;
    if (name == "middle") return MouseButton::Middle;
    return std::nullopt;
}

// Parses one action; returns the error text (without the location) or fills `out`.
std::string ParseAction(const std::vector<std::string>& w, ScriptAction& out) {
    // The caller must pass at least two words: w[0] is the time and w[1] the verb. The counts
    // below include both, so "1.5 touch down 0 10 20" has n = 6.
    const std::string& verb = w[1];
    const std::size_t n = w.size();
    auto rest = [&](std::size_t from) {
        std::string joined;
        // Words are joined with a single space whatever stood between them in the file.
        // WritableName relies on this when it decides which names survive a round trip.
        for (std::size_t i = from; i < n; ++i) joined += (i > from ? " " : "") + w[i];
        return joined;
    };
    auto unit = [](double v) { return v >= -1.0 && v <= 1.0; };

    if (verb == "key") {
        // A minimum and not an exact count, because a key name may be several words. The count is
        // tested first, so w[2] is not read on a short line.
        if (n < 4 || (w[2] != "down" && w[2] != "up")) return "key wants 'down' or 'up' and a key name";
        const auto key = KeyFromName(rest(3));
        if (!key) return "unknown key " + Quoted(rest(3));
        out.what = InputEvent{KeyEvent{*key, w[2] == "down"}};
        return "";
    }
    // Whether the object exists is not checked here. That shows when ScriptRunner applies the
    // action, and a missing one gives a warning then rather than a parse error.
    if (verb == "press" || verb == "hold" || verb == "release") {
        if (n < 3) return verb + " wants an object name";
        if (verb == "press") out.what = PressWidgetAction{rest(2)};
        else out.what = HoldWidgetAction{rest(2), verb == "hold"};
        return "";
    }
    if (verb == "touch") {
        if (n != 6) return "touch wants down|move|up|cancel <finger> <x> <y>";
        static const std::map<std::string, TouchAction> actions = {
            {"down", TouchAction::Down}, {"move", TouchAction::Move}, {"up", TouchAction::Up},
            {"cancel", TouchAction::Cancel}};
        const auto action = actions.find(w[2]);
        // The count above makes w[3] to w[5] present, so all the words are converted first and
        // then checked from left to right; the message names the first one that is wrong.
        const auto finger = Number(w[3]);
        const auto x = Number(w[4]);
        const auto y = Number(w[5]);
        if (action == actions.end()) return "touch wants down, move, up or cancel, got " + Quoted(w[2]);
        // Comparing with the floor refuses fractions such as 1.5, so the cast to int below loses
        // nothing.
        if (!finger || *finger < 0 || *finger > 9 || std::floor(*finger) != *finger) return "touch finger must be 0..9";
        if (!x || !y) return "touch position must be two numbers";
        out.what = InputEvent{TouchEvent{static_cast<int>(*finger), action->second,
                                         {static_cast<float>(*x), static_cast<float>(*y)}}};
        return "";
    }
    if (verb == "axis") {
        if (n != 4) return "axis wants a name and a value or 'clear'";
        // An override without a value stands for "clear". The axis name is a single word here and
        // is not checked against a list.
        if (w[3] == "clear") {
            out.what = InputEvent{AxisOverrideEvent{w[2], std::nullopt}};
            return "";
        }
        const auto v = Number(w[3]);
        if (!v || !unit(*v)) return "axis value must be -1..1 or 'clear'";
        out.what = InputEvent{AxisOverrideEvent{w[2], static_cast<float>(*v)}};
        return "";
    }
    // Has to come before the general pad branch below, which takes only down and up and would
    // refuse "axis". A bare "pad" fails the n >= 3 test and gets its usage message there.
    if (verb == "pad" && n >= 3 && w[2] == "axis") {
        if (n != 5) return "pad axis wants an axis name and a value";
        const auto axis = PadAxis(w[3]);
        if (!axis) return "unknown controller axis " + Quoted(w[3]) + " (leftx, lefty, rightx, righty, ltrigger, rtrigger)";
        const auto v = Number(w[4]);
        const bool trigger = *axis == GamepadAxis::LeftTrigger || *axis == GamepadAxis::RightTrigger;
        // Triggers have the narrower range: -0.5 passes the unit test but is refused for ltrigger.
        if (!v || !unit(*v) || (trigger && *v < 0.0)) return trigger ? "trigger values must be 0..1" : "axis values must be -1..1";
        out.what = InputEvent{GamepadAxisEvent{*axis, static_cast<float>(*v)}};
        return "";
    }
    if (verb == "mouse") {
        // A move has one word fewer than a button line. A move with a wrong count falls through to
        // the usage message below.
        if (n == 5 && w[2] == "move") {
            const auto x = Number(w[3]);
            const auto y = Number(w[4]);
            if (!x || !y) return "mouse position must be two numbers";
            out.what = InputEvent{MouseMoveEvent{{static_cast<float>(*x), static_cast<float>(*y)}}};
            return "";
        }
        if (n != 6 || (w[2] != "down" && w[2] != "up")) return "mouse wants move <x> <y> or down|up <button> <x> <y>";
        const auto button = MouseButtonNamed(w[3]);
        if (!button) return "unknown mouse button " + Quoted(w[3]) + " (left, right, middle)";
        const auto x = Number(w[4]);
        const auto y = Number(w[5]);
        if (!x || !y) return "mouse position must be two numbers";
        out.what = InputEvent{MouseButtonEvent{*button, w[2] == "down", {static_cast<float>(*x), static_cast<float>(*y)}}};
        return "";
    }
    if (verb == "resize") {
        const char* wanted = "resize wants a width and a height, whole pixels from 1 to 65535";
        if (n != 4) return wanted;
        const auto width = Number(w[2]);
        const auto height = Number(w[3]);
        // Refuses a missing number, a fraction such as 800.5, and 0 or less. EventText keeps to
        // the same 1 to 65535.
        auto whole = [](const std::optional<double>& v) { return v && *v >= 1 && *v <= 65535 && std::floor(*v) == *v; };
        if (!whole(width) || !whole(height)) return wanted;
        out.what = InputEvent{ScreenSizeEvent{static_cast<int>(*width), static_cast<int>(*height)}};
        return "";
    }
    if (verb == "focus") {
        if (n != 3 || (w[2] != "lost" && w[2] != "gained")) return "focus wants 'lost' or 'gained'";
        // Only the change is stored. ScriptRunner adds the FocusLostEvent itself when it applies a
        // lost line, so one line covers both.
        out.what = WindowAction{w[2] == "lost" ? WindowAction::Change::FocusLost : WindowAction::Change::FocusGained};
        return "";
    }
    if (verb == "minimise" || verb == "restore") {
        if (n != 2) return verb + " takes no arguments";
        out.what = WindowAction{verb == "minimise" ? WindowAction::Change::Minimised : WindowAction::Change::Restored};
        return "";
    }
    // Reached by pad lines whose third word is not "axis", or that have no third word.
    if (verb == "pad") {
        if (n != 4 || (w[2] != "down" && w[2] != "up")) return "pad wants down|up <button> or axis <axis> <value>";
        const auto button = PadButton(w[3]);
        if (!button) return "unknown controller button " + Quoted(w[3]);
        out.what = InputEvent{GamepadButtonEvent{*button, w[2] == "down"}};
        return "";
    }
    if (verb == "background" || verb == "foreground") {
        if (n != 2) return verb + " takes no arguments";
        out.what = BackgroundAction{verb == "background"};
        return "";
    }
    if (verb == "quit") {
        if (n != 2) return "quit takes no arguments";
        out.what = QuitAction{};
        return "";
    }
    return "unknown action " + Quoted(verb);
}

}  // namespace

// Parses the whole text or fails at the first bad line, with the source name and line number in
// front of the reason. No partial list is returned.
Result<std::vector<ScriptAction>> ParseInputScript(const std::string& text, const std::string& sourceName) {
    std::vector<ScriptAction> actions;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        // A comment may start anywhere, even inside a word, so a name containing '#' cannot be
        // written in a script.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto w = Words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            return Failure{OneLine(sourceName, kEchoedValueBytes) + ":" + std::to_string(lineNumber) + ": " + why};
        };
        const auto t = Number(w[0]);
        if (!t || *t < 0.0) return fail("a line starts with the time in seconds (0 or more), got " + Quoted(w[0]));
        // Guards the reads of w[1] below and in ParseAction.
        if (w.size() < 2) return fail("the time has no action after it");
        ScriptAction action;
        action.timeSeconds = *t;
        // Kept for the warnings ScriptRunner logs when the action is applied.
        action.line = lineNumber;
        // Handled here because one line makes two actions and ParseAction fills just one. "stick
        // left 0.5 -1" becomes LeftX 0.5 and then LeftY -1.
        if (w[1] == "stick") {
            if (w.size() != 5 || (w[2] != "left" && w[2] != "right")) return fail("stick wants left|right <x> <y>");
            const auto x = Number(w[3]);
            const auto y = Number(w[4]);
            if (!x || !y || std::abs(*x) > 1.0 || std::abs(*y) > 1.0) return fail("stick values must be -1..1");
            const bool left = w[2] == "left";
            action.what = InputEvent{GamepadAxisEvent{left ? GamepadAxis::LeftX : GamepadAxis::RightX, static_cast<float>(*x)}};
            actions.push_back(action);
            // The same action object is used again, so the second half keeps the time and line
            // number of the first.
            action.what = InputEvent{GamepadAxisEvent{left ? GamepadAxis::LeftY : GamepadAxis::RightY, static_cast<float>(*y)}};
            actions.push_back(action);
            continue;
        }
        if (const std::string error = ParseAction(w, action); !error.empty()) return fail(error);
        actions.push_back(std::move(action));
    }
    // ScriptRunner stops at the first action that is not yet due, so the list must be in time
    // order. The sort is stable so that lines with equal times keep their file order; otherwise a
    // key's down and up at the same time could change places.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.timeSeconds < b.timeSeconds; });
    return actions;
}

namespace {

// Gives the fewest digits that read back to exactly the same value of type T. The type matters:
// 0.1f gives "0.1", while the same value as a double gives "0.10000000149011612".
template <class T>
std::string Shortest(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the two ends.
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The parser reads a double and narrows it: the float's own shortest digits nearly always
// narrow back to it; where they might not, the exact double's digits do.
std::string FloatText(float value) {
    // For 0.1f the text "0.1" is read as a double and narrows back to 0.1f, so it is kept.
    // EventText rules out infinities and NaN before it calls this.
    std::string text = Shortest(value);
    if (const auto back = Number(text); !back || static_cast<float>(*back) != value)
        text = Shortest(static_cast<double>(value));
    return text;
}

// A name is written as is only when the parser gives it back unchanged: one space between
// words, no comment sign, no other white space.
bool WritableName(const std::string& name, bool oneWord) {
    // The parser splits at white space and joins with one space, so outer or doubled spaces would
    // be lost. An empty name would leave the line a word short.
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string::npos) return false;
    // A '#' would cut the line off, and a tab would come back as a space. The cast is needed
    // because isspace is undefined for negative char values.
    for (char c : name)
        if (c == '#' || (c != ' ' && std::isspace(static_cast<unsigned char>(c))) || (oneWord && c == ' ')) return false;
    return true;
}

// Finds the word by running each one through PadButton, so what is written is what the parser maps
// to this button. An empty result makes EventText give up on the event.
std::string PadButtonName(GamepadButton button) {
    for (const char* name : {"south", "east", "west", "north", "back", "start", "lshoulder", "rshoulder", "lstick",
                             "rstick", "dpad_up", "dpad_down", "dpad_left", "dpad_right"})
        if (PadButton(name) == button) return name;
    return "";
}

// The same reverse search, through PadAxis.
std::string PadAxisName(GamepadAxis axis) {
    for (const char* name : {"leftx", "lefty", "rightx", "righty", "ltrigger", "rtrigger"})
        if (PadAxis(name) == axis) return name;
    return "";
}

// Writes an event as the part of a script line after the time, or gives nothing where ParseAction
// would refuse the line or read it differently. Each branch repeats the checks of its verb there.
std::optional<std::string> EventText(const InputEvent& event) {
    auto position = [](glm::vec2 p) { return FloatText(p.x) + " " + FloatText(p.y); };
    auto finite = [](glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    return std::visit(
        [&](const auto& e) -> std::optional<std::string> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyEvent>) {
                const std::string_view name = KeyName(e.key);
                // A key without a name has no script form, so the event cannot be written.
                if (name.empty()) return std::nullopt;
                return std::string("key ") + (e.down ? "down " : "up ") + std::string(name);
            } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
                if (!finite(e.position)) return std::nullopt;
                return "mouse move " + position(e.position);
            } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
                const char* button = e.button == MouseButton::Left    ? "left"
                                     : e.button == MouseButton::Right ? "right"
                                     : e.button == MouseButton::Middle ? "middle"
                                                                       : nullptr;
                if (button == nullptr || !finite(e.position)) return std::nullopt;
                return std::string("mouse ") + (e.down ? "down " : "up ") + button + " " + position(e.position);
            } else if constexpr (std::is_same_v<E, TouchEvent>) {
                const char* action = e.action == TouchAction::Down ? "down"
                                     : e.action == TouchAction::Move ? "move"
                                     : e.action == TouchAction::Up   ? "up"
                                                                     : "cancel";
                // The same finger range as the parser; a position that is not finite could not be
                // read back.
                if (e.fingerId < 0 || e.fingerId > 9 || !finite(e.position)) return std::nullopt;
                return std::string("touch ") + action + " " + std::to_string(e.fingerId) + " " + position(e.position);
            } else if constexpr (std::is_same_v<E, GamepadAxisEvent>) {
                const std::string name = PadAxisName(e.axis);
                // Written as a negated range so that NaN is refused too, since each comparison
                // with it is false.
                if (name.empty() || !(e.value >= -1.0f && e.value <= 1.0f)) return std::nullopt;
                const bool trigger = e.axis == GamepadAxis::LeftTrigger || e.axis == GamepadAxis::RightTrigger;
                if (trigger && e.value < 0.0f) return std::nullopt;
                return "pad axis " + name + " " + FloatText(e.value);
            } else if constexpr (std::is_same_v<E, GamepadButtonEvent>) {
                const std::string name = PadButtonName(e.button);
                if (name.empty()) return std::nullopt;
                return std::string("pad ") + (e.down ? "down " : "up ") + name;
            } else if constexpr (std::is_same_v<E, AxisOverrideEvent>) {
                // The name must be one word because an axis line has exactly four words, time
                // included; a space in it would shift the value.
                if (!WritableName(e.axis, true)) return std::nullopt;
                if (!e.value) return "axis " + e.axis + " clear";
                if (!(*e.value >= -1.0f && *e.value <= 1.0f)) return std::nullopt;
                return "axis " + e.axis + " " + FloatText(*e.value);
            } else if constexpr (std::is_same_v<E, ScreenSizeEvent>) {
                if (e.width < 1 || e.width > 65535 || e.height < 1 || e.height > 65535) return std::nullopt;
                return "resize " + std::to_string(e.width) + " " + std::to_string(e.height);
            } else {
                return std::nullopt;  // FocusLostEvent: part of the focus lost line
            }
        },
        event);
}

}  // namespace

// Keeps every digit needed to read back the same double, so a recorded time does not drift. Very
// small times may come out with an exponent, which Number accepts.
std::string FormatScriptTime(double seconds) { return Shortest(seconds); }

// Tells ScriptRunner which hook an action belongs to. Both halves of a stick line are input events
// and so count as before the frame; press, hold, release, background, foreground and quit wait for
// the input step.
bool AppliesBeforeFrame(const ScriptAction& action) {
    return std::holds_alternative<InputEvent>(action.what) || std::holds_alternative<WindowAction>(action.what);
}

std::optional<std::string> FormatScriptLine(const ScriptAction& action) {
    // The parser refuses such times, so a line with one could not be loaded again.
    if (!std::isfinite(action.timeSeconds) || action.timeSeconds < 0.0) return std::nullopt;
    std::optional<std::string> text = std::visit(
        [](const auto& a) -> std::optional<std::string> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, InputEvent>) {
                return EventText(a);
            } else if constexpr (std::is_same_v<A, PressWidgetAction>) {
                // Spaces inside the name are fine here, since press, hold and release take the
                // rest of the line as the name.
                if (!WritableName(a.objectName, false)) return std::nullopt;
                return "press " + a.objectName;
            } else if constexpr (std::is_same_v<A, HoldWidgetAction>) {
                if (!WritableName(a.objectName, false)) return std::nullopt;
                return (a.down ? "hold " : "release ") + a.objectName;
            } else if constexpr (std::is_same_v<A, BackgroundAction>) {
                return std::string(a.background ? "background" : "foreground");
            } else if constexpr (std::is_same_v<A, QuitAction>) {
                return std::string("quit");
            } else {
                // What is left is a window change. The cases use the words ParseAction reads, and
                // a value outside the four gives nothing.
                switch (a.change) {
                    case WindowAction::Change::FocusLost: return std::string("focus lost");
                    case WindowAction::Change::FocusGained: return std::string("focus gained");
                    case WindowAction::Change::Minimised: return std::string("minimise");
                    case WindowAction::Change::Restored: return std::string("restore");
                }
                return std::nullopt;
            }
        },
        action.what);
    if (!text) return std::nullopt;
    // Time, one space, then the action: a quit at 1.5 seconds gives "1.5 quit".
    return FormatScriptTime(action.timeSeconds) + " " + *text;
}

// Reads the file with kMaxInputScriptBytes as the limit and parses it. A read failure gets its own
// prefix here, while a parse failure is passed on as it is, because it already names the file and
// line.
Result<std::vector<ScriptAction>> LoadInputScript(const std::filesystem::path& file) {
    Result<std::string> read = ReadFileBounded(file.string(), kMaxInputScriptBytes);
    if (!read) return Failure{"cannot read input file: " + read.error()};
    return ParseInputScript(*read, file.string());
}

}  // namespace dp::app
