#pragma once
// Plain values the Input reports: touches, mouse buttons and game-controller controls.
// Screen positions are in pixels with the origin at the BOTTOM-LEFT corner of the
// screen, x to the right and y up (the window adapter flips SDL's top-left y).

#include <glm/vec2.hpp>

namespace dp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       // pixels, bottom-left origin
    glm::vec2 deltaPosition{0.0f};  // pixels moved since the last frame; 0 on Began
};

enum class MouseButton { Left, Right, Middle, Count };

enum class GamepadButton {
    South, East, West, North,  // A, B, X, Y on the usual layout
    Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

// Sticks in -1..1 with +y UP (the adapter turns SDL's downward y around); triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

}  // namespace dp
