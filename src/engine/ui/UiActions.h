#pragma once
// Pressing widgets by name, for input scripts, key bindings and tests. The press takes the
// same path as a finger on the widget's centre (down, then up inside: press, release and
// click events in that order): the widget is found by its scene object's name among the
// active objects, and a finger there must reach it. Hidden, disabled, non-interactable,
// already held or covered widgets (a menu or an ad over it, or a paused application) are
// not pressed, and the result says why.

#include <string_view>

namespace dp {

class Selectable;
class World;

enum class PressResult { Pressed, NotFound, NotAWidget, NotInteractable, Held, Covered };

// Presses the Button (or Toggle) on the first active object named `name` that has one.
PressResult PressButton(World& world, std::string_view name);
// Whether a finger on the widget's centre would reach `target` now (nothing over it).
bool ReachableByTouch(World& world, const Selectable& target);
std::string_view PressResultName(PressResult result);

}  // namespace dp
