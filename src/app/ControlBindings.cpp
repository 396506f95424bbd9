/*
 * Lets keys and gamepad buttons work the on-screen controls. A tap binding presses its widget
 * directly, while a hold binding becomes a made-up finger that touches the widget until the keys
 * are let go. heldFinger_ carries those fingers from frame to frame, and the order of the table
 * decides who gets an input that several bindings share.
 */
#include "app/ControlBindings.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"

namespace dp::app {

namespace {

// The binding's index is added to this, so two holds never share a finger: "OnUpPressed", at index
// 5, uses 25 and "OnDownPressed" uses 26.
constexpr int kFirstBindingFinger = 20;  // clear of real fingers and scripted holds

const RectTransform* OnScreen(const World& world, const std::string& name) {
    const SceneObject* object = world.Find(name);
    return object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// Rows may share inputs, as "Jump" and "NextLevel_btn" share the South button. The earlier row is
// tried first, so moving a row can change what a shared button does.
ControlBindings::ControlBindings()
    : ControlBindings(std::vector<ControlBinding>{
          {"Pause_btn", {Key::Escape, Key::P}, {GamepadButton::Start}, false, "Esc / P / Start", "pause"},
          {"Resume_btn", {Key::Escape, Key::P}, {GamepadButton::Start}, false, "Esc / P / Start", "resume"},
          {"Jump", {Key::Space}, {GamepadButton::South}, false, "Space / A", "jump"},
          {"Eat", {Key::E}, {GamepadButton::West}, false, "E / X", "eat"},
          {"Shoot", {Key::F}, {GamepadButton::East}, false, "F / B", "shoot"},
          {"OnUpPressed", {Key::R}, {GamepadButton::RightShoulder}, true, "R / RB", "rise"},
          {"OnDownPressed", {Key::C}, {GamepadButton::LeftShoulder}, true, "C / LB", "dive"},
          {"NextLevel_btn", {Key::Enter, Key::N}, {GamepadButton::South}, false, "Enter / N / A", "next level"},
          {"RevivePlayer", {Key::V}, {GamepadButton::North}, false, "V / Y", "revive"},
          {"DoubleCoinsRewarded", {Key::Num2}, {GamepadButton::North}, false, "2 / Y", "double coins"},
          {"Retry_btn", {Key::T}, {GamepadButton::West}, false, "T / X", "retry"},
          {"Home_btn", {Key::H}, {GamepadButton::Back}, false, "H / Back", "home"},
      }) {}

void ControlBindings::OnInput(World& world) {
    Input* input = world.GetSystem<Input>();
    if (input == nullptr) return;
    input->EnsureFrame(world);
    // One slot per binding, where -1 means no finger is down. After the first call the size
    // already fits and the held fingers are kept.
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

    // Releases first, so a hold let go and pressed again in one frame still counts.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        // A hold lasts while at least one of its inputs is down, so letting go of R with the
        // shoulder button still pressed does not end it.
        if (heldFinger_[i] < 0 || isHeld(bindings_[i])) continue;
        const RectTransform* rect = OnScreen(world, bindings_[i].objectName);
        // The release is sent even when the widget has gone, at the origin, because otherwise the
        // finger would stay down.
        input->Push(TouchEvent{heldFinger_[i], TouchAction::Up, rect ? rect->ScreenRect().Center() : glm::vec2(0.0f)});
        heldFinger_[i] = -1;
    }

    // Inputs already used in this frame. Without them one Escape could press "Pause_btn" and then
    // "Resume_btn" in the same pass.
    std::vector<Key> taken;
    std::vector<GamepadButton> takenPad;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const ControlBinding& b = bindings_[i];
        // A second key pressed during a hold is ignored, so the finger does not go down twice.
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
            heldFinger_[i] = kFirstBindingFinger + static_cast<int>(i);
            input->Push(TouchEvent{heldFinger_[i], TouchAction::Down, rect->ScreenRect().Center()});
        } else if (PressButton(world, b.objectName) != PressResult::Pressed) {
            // A press that did not go through leaves its keys unclaimed, so a later row sharing
            // them still gets its turn.
            continue;
        }
        for (Key k : b.keys)
            if (input->GetKeyDown(k)) taken.push_back(k);
        for (GamepadButton p : b.padButtons)
            if (input->GetGamepadButtonDown(p)) takenPad.push_back(p);
    }
}

// Lists just the bindings whose widget is found now, in table order, for example "Space / A:
// jump".
std::vector<std::string> ControlBindings::HelpLines(const World& world) const {
    std::vector<std::string> lines;
    for (const ControlBinding& b : bindings_)
        if (OnScreen(world, b.objectName) != nullptr) lines.push_back(b.label + ": " + b.action);
    return lines;
}

}  // namespace dp::app
