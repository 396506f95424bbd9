#include "app/ScriptedInputFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/input/Key.h"

namespace dp::app {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::optional<double> Number(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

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

// Parses one action; returns the error text (without the location) or fills `out`.
std::string ParseAction(const std::vector<std::string>& w, ScriptAction& out) {
    const std::string& verb = w[1];
    const std::size_t n = w.size();
    auto rest = [&](std::size_t from) {
        std::string joined;
        for (std::size_t i = from; i < n; ++i) joined += (i > from ? " " : "") + w[i];
        return joined;
    };
    auto unit = [](double v) { return v >= -1.0 && v <= 1.0; };

    if (verb == "key") {
        if (n < 4 || (w[2] != "down" && w[2] != "up")) return "key wants 'down' or 'up' and a key name";
        const auto key = KeyFromName(rest(3));
        if (!key) return "unknown key \"" + rest(3) + "\"";
        out.what = InputEvent{KeyEvent{*key, w[2] == "down"}};
        return "";
    }
    if (verb == "press" || verb == "hold" || verb == "release") {
        if (n < 3) return verb + " wants an object name";
        if (verb == "press") out.what = PressWidgetAction{rest(2)};
        else out.what = HoldWidgetAction{rest(2), verb == "hold"};
        return "";
    }
    if (verb == "touch") {
        if (n != 6) return "touch wants down|move|up <finger> <x> <y>";
        static const std::map<std::string, TouchAction> actions = {
            {"down", TouchAction::Down}, {"move", TouchAction::Move}, {"up", TouchAction::Up}};
        const auto action = actions.find(w[2]);
        const auto finger = Number(w[3]);
        const auto x = Number(w[4]);
        const auto y = Number(w[5]);
        if (action == actions.end()) return "touch wants down, move or up, got \"" + w[2] + "\"";
        if (!finger || *finger < 0 || *finger > 9 || std::floor(*finger) != *finger) return "touch finger must be 0..9";
        if (!x || !y) return "touch position must be two numbers";
        out.what = InputEvent{TouchEvent{static_cast<int>(*finger), action->second,
                                         {static_cast<float>(*x), static_cast<float>(*y)}}};
        return "";
    }
    if (verb == "axis") {
        if (n != 4) return "axis wants a name and a value or 'clear'";
        if (w[3] == "clear") {
            out.what = InputEvent{AxisOverrideEvent{w[2], std::nullopt}};
            return "";
        }
        const auto v = Number(w[3]);
        if (!v || !unit(*v)) return "axis value must be -1..1 or 'clear'";
        out.what = InputEvent{AxisOverrideEvent{w[2], static_cast<float>(*v)}};
        return "";
    }
    if (verb == "pad") {
        if (n != 4 || (w[2] != "down" && w[2] != "up")) return "pad wants 'down' or 'up' and a button name";
        const auto button = PadButton(w[3]);
        if (!button) return "unknown controller button \"" + w[3] + "\"";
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
    return "unknown action \"" + verb + "\"";
}

}  // namespace

ScriptParseResult ParseInputScript(const std::string& text, const std::string& sourceName) {
    std::vector<ScriptAction> actions;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto w = Words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            return ScriptParseResult{std::nullopt, sourceName + ":" + std::to_string(lineNumber) + ": " + why};
        };
        const auto t = Number(w[0]);
        if (!t || *t < 0.0) return fail("a line starts with the time in seconds (0 or more), got \"" + w[0] + "\"");
        if (w.size() < 2) return fail("the time has no action after it");
        ScriptAction action;
        action.timeSeconds = *t;
        action.line = lineNumber;
        if (w[1] == "stick") {
            if (w.size() != 5 || (w[2] != "left" && w[2] != "right")) return fail("stick wants left|right <x> <y>");
            const auto x = Number(w[3]);
            const auto y = Number(w[4]);
            if (!x || !y || std::abs(*x) > 1.0 || std::abs(*y) > 1.0) return fail("stick values must be -1..1");
            const bool left = w[2] == "left";
            action.what = InputEvent{GamepadAxisEvent{left ? GamepadAxis::LeftX : GamepadAxis::RightX, static_cast<float>(*x)}};
            actions.push_back(action);
            action.what = InputEvent{GamepadAxisEvent{left ? GamepadAxis::LeftY : GamepadAxis::RightY, static_cast<float>(*y)}};
            actions.push_back(action);
            continue;
        }
        if (const std::string error = ParseAction(w, action); !error.empty()) return fail(error);
        actions.push_back(std::move(action));
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.timeSeconds < b.timeSeconds; });
    return {std::move(actions), ""};
}

ScriptParseResult LoadInputScript(const std::filesystem::path& file) {
    FileReadResult read = ReadFileBounded(file.string(), kMaxInputScriptBytes);
    if (!read.ok) return {std::nullopt, "cannot read input file: " + read.error};
    return ParseInputScript(read.bytes, file.string());
}

}  // namespace dp::app
