/*
 * Records which pointer holds a widget in heldBy_ and forwards only that pointer's events to the
 * virtual hooks. A hold ends either in PointerUp or, when cut short, in LetGo, so a subclass gets
 * OnPointerUp or OnPointerCancel for it, not both.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"

namespace dp {

Selectable::Selectable(const Selectable& other)
    : Component(other),
      targetGraphic(other.targetGraphic),
      normalColor(other.normalColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor),
      interactable_(other.interactable_) {
    // A copy's own graphic is found again on its own object.
    if (targetGraphic && &targetGraphic->GetObject() == &other.GetObject()) targetGraphic.Reset();
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) LetGo();
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetObject().GetComponent<Graphic>();
}

glm::vec4 Selectable::CurrentTint() const {
    if (!interactable_) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

bool Selectable::PointerDown(int pointerId, glm::vec2 position) {
    if (!interactable_ || !IsActiveAndEnabled() || IsPressed()) return false;
    // The holder is set before the hook runs, so IsPressed is already true inside OnPointerDown.
    heldBy_ = pointerId;
    OnPointerDown(position);
    return true;
}

void Selectable::PointerDrag(int pointerId, glm::vec2 position) {
    if (heldBy_ == pointerId) OnPointerDrag(position);
}

void Selectable::PointerUp(int pointerId, glm::vec2 position, bool inside) {
    if (heldBy_ != pointerId) return;
    // Clearing the holder first means that a hook which disables the widget finds nothing held,
    // and no cancel follows the release.
    heldBy_ = kNoPointer;
    // A release over a widget that can no longer be used is reported as outside, so it does not
    // count as a click.
    OnPointerUp(position, inside && interactable_ && IsActiveAndEnabled());
}

void Selectable::PointerCancel(int pointerId) {
    if (heldBy_ == pointerId) LetGo();
}

void Selectable::LetGo() {
    if (!IsPressed()) return;
    heldBy_ = kNoPointer;
    OnPointerCancel();
}

void Selectable::OnDisable() { LetGo(); }

}  // namespace dp
