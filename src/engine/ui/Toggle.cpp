/*
 * Holds an on/off state, flips it on a release inside the widget and shows or hides the checkmark
 * to match.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"

namespace dp {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and checkmark are updated before listeners run, so they see the new state.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (SceneObject* mark = checkmark.Get()) mark->SetActive(isOn_);
}

void Toggle::OnEnable() { ShowCheckmark(); }

void Toggle::OnPointerUp(glm::vec2 /*position*/, bool inside) {
    if (inside) SetIsOn(!isOn_);
}

}  // namespace dp
