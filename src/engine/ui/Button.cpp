/*
 * Forwards the pointer hooks to the button's events; a cancel ends the press without a click.
 */
#include "engine/ui/Button.h"

namespace dp {

void Button::OnPointerDown(glm::vec2 /*position*/) { onPress.Invoke(); }

void Button::OnPointerUp(glm::vec2 /*position*/, bool inside) {
    onRelease.Invoke();
    if (inside) onClick.Invoke();
}

void Button::OnPointerCancel() { onRelease.Invoke(); }

}  // namespace dp
