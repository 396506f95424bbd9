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
//   mouse move <x> <y>              the mouse pointer, pixels from the bottom-left corner
//   mouse down|up left|right|middle <x> <y>   a mouse button at a position
//   touch cancel <finger> <x> <y>   the system took a finger away (the position is not used)
//   pad axis <axis> <value>         one controller axis: leftx, lefty, rightx, righty (-1..1,
//                                   +y up), ltrigger, rtrigger (0..1)
//   resize <width> <height>         the window's drawable size changed, in pixels
//   focus lost / focus gained       the window lost and regained the keyboard focus: on losing
//                                   it everything held is let go, and the game pauses unless
//                                   the settings say not to (window.pause_on_focus_loss)
//   minimise / restore              the window was minimised and came back (its own pause reason)
// Actions at the same time run in file order.
//
// When they apply. A line is due once the world's real time reaches its time. The lines the
// window itself could have fed (keys, touches, mouse, controller, axes, resize, focus,
// minimise) apply before the frame starts, as the window's events do, so a focus or minimise
// pause already holds in that frame. From the first press, hold, release, background,
// foreground or quit line on, the lines due apply in the frame's input step instead, in file
// order; a background or foreground there takes effect from the next frame.
// A recording (--record) stamps each line with the real time of the frame it was applied in,
// written so that it reads back to the same double: a replay with the same --fixed-dt applies
// every line in the same frame.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Result.h"
#include "engine/input/InputEvent.h"
#include "engine/input/WindowSignal.h"

namespace dp::app {

struct PressWidgetAction { std::string objectName; };
struct HoldWidgetAction { std::string objectName; bool down = true; };
struct BackgroundAction { bool background = true; };
// What the window tells the game about itself (separate pause reasons from the background).
struct WindowAction {
    using Change = WindowChange;
    Change change = Change::FocusLost;
};
struct QuitAction {};

struct ScriptAction {
    double timeSeconds = 0.0;
    std::variant<InputEvent, PressWidgetAction, HoldWidgetAction, BackgroundAction, QuitAction, WindowAction> what;
    int line = 0;
};

// The actions sorted by time, ties in file order; a failure says "<source>:<line>: ...".
Result<std::vector<ScriptAction>> ParseInputScript(const std::string& text, const std::string& sourceName);
Result<std::vector<ScriptAction>> LoadInputScript(const std::filesystem::path& file);

// True for the lines that apply before the frame (see "When they apply").
bool AppliesBeforeFrame(const ScriptAction& action);

// The line that reads back as `action` ("<time> <action> ..."), or nothing for what has no
// line of its own: a bare FocusLostEvent (the focus lost line carries it) and names the
// parser would read differently (empty, with spaces or '#'). Times and values are written
// with the fewest digits that read back to the same number.
std::optional<std::string> FormatScriptLine(const ScriptAction& action);
std::string FormatScriptTime(double seconds);

}  // namespace dp::app
