#pragma once
// Pressing widgets by name, for input scripts and tests. The press takes the same path as
// a finger on the widget (down, then up inside: press, release and click events in that
// order), without hit testing: the widget is found by its scene object's name among the
// active objects. Hidden, disabled, non-interactable or already held widgets are not
// pressed, and the result says why.

#include <string_view>

namespace dp {

class World;

enum class PressResult { Pressed, NotFound, NotAWidget, NotInteractable, Held };

// Presses the Button (or Toggle) on the first active object named `name` that has one.
PressResult PressButton(World& world, std::string_view name);
std::string_view PressResultName(PressResult result);

}  // namespace dp
