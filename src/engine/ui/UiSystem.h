#pragma once
// Routes pointers to widgets in frame step 1, right after the Input has settled the frame
// (it asks the Input to settle first, so the order the two systems were added in does
// not matter), then feeds the keyboard axes to joysticks nobody holds.
//
// Hit testing: a press goes to the topmost raycast-target graphic under it: higher canvas
// sort order first, then the later-drawn (later sibling, deeper child) widget. From that
// graphic the press goes to the nearest Selectable on its object or above it.
//   Hidden (inactive) objects and disabled graphics are not there at all: presses reach
//   what lies below them.
//   A non-interactable widget, or a plain raycast-target image (a panel), swallows the
//   press: nothing below it is pressed. Panels over the game block input to what they
//   cover, as players expect.
// A release counts as inside when the topmost widget under it is the one pressed.
// While the application is paused only canvases that run while paused are there, and
// the keyboard axes reach no joystick.

#include <glm/vec2.hpp>
#include <unordered_map>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace dp {

class Input;
class SceneObject;
class Selectable;
class World;

struct UiHit {
    SceneObject* object = nullptr;   // the topmost raycast-target graphic's object
    Selectable* target = nullptr;    // what takes the press; null when it is swallowed
};

// Pure query, usable without a UiSystem.
UiHit HitTestUi(World& world, glm::vec2 screenPosition);

class UiSystem : public EngineSystem {
public:
    SystemPhase Phase() const override { return SystemPhase::Widgets; }
    void OnInput(World& world) override;
    // Pointers now holding a widget.
    std::size_t HeldPointerCount() const { return held_.size(); }

private:
    void RoutePointers(World& world, const Input& input);
    std::unordered_map<int, Ref<Selectable>> held_;  // pointer id -> widget it pressed
};

}  // namespace dp
