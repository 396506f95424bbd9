#pragma once
// Scripted input files: one timed action per line, for repeatable runs.
//
//   # comment; blank lines are ignored
//   <seconds> <action> [arguments]      seconds of real time since start, e.g. 1.5
//
// Actions:
//   key down|up <key>               a key by name: a..z, 0..9, space, enter, escape, up, left shift, f11...
//   press <object>                  presses and releases the widget on the named object (a click)
//   hold <object> / release <object>   a finger down on the widget's centre, and up again
//   touch down|move|up <finger> <x> <y>   pixels from the bottom-left corner
//   axis <name> <value>|clear       forces a named input axis ("Horizontal", "Vertical") to -1..1
//   stick left|right <x> <y>        a game-controller stick, -1..1 with +y up
//   pad down|up <button>            south, east, west, north, back, start, lshoulder, rshoulder,
//                                   lstick, rstick, dpad_up, dpad_down, dpad_left, dpad_right
//   background / foreground         the application goes to the background and comes back
//   quit                            ends the run
// Actions at the same time run in file order.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/InputEvent.h"

namespace dp::app {

struct PressWidgetAction { std::string objectName; };
struct HoldWidgetAction { std::string objectName; bool down = true; };
struct BackgroundAction { bool background = true; };
struct QuitAction {};

struct ScriptAction {
    double timeSeconds = 0.0;
    std::variant<InputEvent, PressWidgetAction, HoldWidgetAction, BackgroundAction, QuitAction> what;
    int line = 0;
};

struct ScriptParseResult {
    std::optional<std::vector<ScriptAction>> actions;  // sorted by time, ties in file order
    std::string error;                                 // "<source>:<line>: ..." on failure
};

ScriptParseResult ParseInputScript(const std::string& text, const std::string& sourceName);
ScriptParseResult LoadInputScript(const std::filesystem::path& file);

}  // namespace dp::app
