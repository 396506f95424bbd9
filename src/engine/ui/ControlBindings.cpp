#include "engine/ui/ControlBindings.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiActions.h"

namespace dp {

namespace {

constexpr int kFirstBindingFinger = 20;  // clear of real fingers and scripted holds

const RectTransform* OnScreen(const World& world, const std::string& name) {
    const SceneObject* object = world.Find(name);
    return object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
}

// A quiet check before pressing: a key for a control that is not there now is normal
// play, not a warning.
bool Pressable(World& world, const std::string& name) {
    const SceneObject* object = world.Find(name);
    const Selectable* target = object != nullptr ? object->GetComponent<Selectable>() : nullptr;
    return target != nullptr && target->Interactable() && target->IsActiveAndEnabled() && !target->IsPressed() &&
           ReachableByTouch(world, *target);
}

}  // namespace

void ControlBindings::OnInput(World& world) {
    Input* input = world.GetSystem<Input>();
    if (input == nullptr) return;
    input->EnsureFrame(world);
    heldFinger_.resize(bindings_.size(), -1);

    auto wentDown = [&](const ControlBinding& b) {
        for (Key k : b.keys)
            if (input->GetKeyDown(k)) return true;
        for (GamepadButton p : b.padButtons)
            if (input->GetGamepadButtonDown(p)) return true;
        return false;
    };
    auto isHeld = [&](const ControlBinding& b) {
        for (Key k : b.keys)
            if (input->GetKey(k)) return true;
        for (GamepadButton p : b.padButtons)
            if (input->GetGamepadButton(p)) return true;
        return false;
    };

    // Releases first, so a hold let go and pressed again in one frame still counts. A hold
    // whose widget has gone (hidden, or the game paused under it) is let go as well, so
    // nothing stays pressed behind a menu.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (heldFinger_[i] < 0) continue;
        const RectTransform* rect = OnScreen(world, bindings_[i].objectName);
        if (isHeld(bindings_[i]) && rect != nullptr && !world.ApplicationPaused()) continue;
        input->Push(TouchEvent{heldFinger_[i], TouchAction::Up, rect ? rect->ScreenRect().Center() : glm::vec2(0.0f), true});
        heldFinger_[i] = -1;
    }

    std::vector<Key> taken;
    std::vector<GamepadButton> takenPad;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const ControlBinding& b = bindings_[i];
        if (!wentDown(b) || heldFinger_[i] >= 0) continue;
        bool already = false;
        for (Key k : b.keys)
            if (input->GetKeyDown(k) && std::find(taken.begin(), taken.end(), k) != taken.end()) already = true;
        for (GamepadButton p : b.padButtons)
            if (input->GetGamepadButtonDown(p) && std::find(takenPad.begin(), takenPad.end(), p) != takenPad.end())
                already = true;
        if (already) continue;
        const RectTransform* rect = OnScreen(world, b.objectName);
        if (rect == nullptr) continue;
        if (b.hold) {
            // The finger goes where the widget is: only when it would land on the widget.
            const Selectable* target = rect->GetComponent<Selectable>();
            if (target == nullptr || !target->Interactable() || !ReachableByTouch(world, *target)) continue;
            heldFinger_[i] = kFirstBindingFinger + static_cast<int>(i);
            input->Push(TouchEvent{heldFinger_[i], TouchAction::Down, rect->ScreenRect().Center(), true});
        } else if (!Pressable(world, b.objectName) || PressButton(world, b.objectName) != PressResult::Pressed) {
            continue;
        }
        for (Key k : b.keys)
            if (input->GetKeyDown(k)) taken.push_back(k);
        for (GamepadButton p : b.padButtons)
            if (input->GetGamepadButtonDown(p)) takenPad.push_back(p);
    }
}

std::vector<std::string> ControlBindings::HelpLines(World& world) const {
    std::vector<std::string> lines;
    for (const ControlBinding& b : bindings_)
        if (Pressable(world, b.objectName)) lines.push_back(b.label + ": " + b.action);
    return lines;
}

}  // namespace dp
