#pragma once
// What input sources hand to the Input: plain events, already in our conventions (pixels
// from the bottom-left, stick +y up). The SDL adapter and ScriptedInput both make these;
// the Input applies them at the start of the next frame, in the order given.

#include <optional>
#include <string>
#include <variant>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"
#include "engine/input/Key.h"

namespace dp {

struct KeyEvent {
    Key key = Key::Unknown;
    bool down = true;
};
struct MouseMoveEvent {
    glm::vec2 position{0.0f};
};
struct MouseButtonEvent {
    MouseButton button = MouseButton::Left;
    bool down = true;
    glm::vec2 position{0.0f};
};
enum class TouchAction { Down, Move, Up, Cancel };
struct TouchEvent {
    int fingerId = 0;  // small ids, 0 for the first finger down
    TouchAction action = TouchAction::Down;
    glm::vec2 position{0.0f};
    // A finger a held key or controller button puts on its on-screen control: it presses the
    // control as a touch would, but says nothing of a touch screen (the player is on keys).
    bool fromKey = false;
};
struct GamepadAxisEvent {
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0.0f;
};
struct GamepadButtonEvent {
    GamepadButton button = GamepadButton::South;
    bool down = true;
};
// Forces a named axis to a value (scripts, tests); an empty value hands it back.
struct AxisOverrideEvent {
    std::string axis;
    std::optional<float> value;
};
struct ScreenSizeEvent {
    int width = 0;
    int height = 0;
};
// The window lost focus: everything held is let go, so no key stays stuck down.
struct FocusLostEvent {};

using InputEvent = std::variant<KeyEvent, MouseMoveEvent, MouseButtonEvent, TouchEvent, GamepadAxisEvent,
                                GamepadButtonEvent, AxisOverrideEvent, ScreenSizeEvent, FocusLostEvent>;

}  // namespace dp
