#pragma once
// Keyboard and game-controller keys for the on-screen controls: the only way a key or a
// pad button reaches the game. Each binding names the widget's object; a key reaches only
// a binding whose widget a finger could press now (shown, interactable, nothing over it,
// the game not paused), and the first such binding takes it (so Escape pauses, and a
// second Escape resumes). "Click" controls are pressed like a tap; "hold" controls stay
// pressed while the key is down, and let go when the key is or the widget goes.
// The swim stick needs none: the widgets feed the keyboard and stick axes to it.
// Runs in frame step 1 after the Input has settled the frame.

#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputTypes.h"
#include "engine/input/Key.h"

namespace dp {

struct ControlBinding {
    std::string objectName;
    std::vector<Key> keys;
    std::vector<GamepadButton> padButtons;
    bool hold = false;
    std::string label;   // for the help overlay: "Space / A"
    std::string action;  // "jump"
};

class ControlBindings : public EngineSystem {
public:
    explicit ControlBindings(std::vector<ControlBinding> bindings) : bindings_(std::move(bindings)) {}

    SystemPhase Phase() const override { return SystemPhase::Controls; }
    void OnInput(World& world) override;
    // "Space / A: jump" for every binding a key would press now, in table order.
    std::vector<std::string> HelpLines(World& world) const;
    const std::vector<ControlBinding>& Bindings() const { return bindings_; }

private:
    std::vector<ControlBinding> bindings_;
    std::vector<int> heldFinger_;  // per binding, -1 when not held
};

}  // namespace dp
