#pragma once
// Keyboard and controller equivalents of the dolphin's on-screen buttons, read through
// the Input's named buttons: "Swim Up" and "Swim Down" press and release like the up and
// down buttons, "Jump" presses the jump button. The stick needs nothing here: the
// on-screen joystick already follows the "Horizontal"/"Vertical" axes when no finger
// holds it. The dolphin's own guards decide whether anything happens, so the keys act
// only for the active dolphin, like the buttons.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp::game {

class DolphinMovement;

class DolphinKeyControls : public Cloneable<DolphinKeyControls> {
public:
    Ref<DolphinMovement> dolphin;  // empty on creation: the swim controller on this object
    std::string upButton = "Swim Up";
    std::string downButton = "Swim Down";
    std::string jumpButton = "Jump";

    std::string ComponentName() const override { return "DolphinKeyControls"; }

protected:
    void OnCreate() override;
    void Update(float dt) override;
};

}  // namespace dp::game
