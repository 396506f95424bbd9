#pragma once
// A push button. Events, in the order they run:
//   onPress    the pointer went down on it
//   onRelease  the pointer came up (inside or not), was canceled, or the button was
//              hidden or made non-interactable while held
//   onClick    after onRelease, when the pointer came up inside the button
// Scripts press a button by its object's name with PressButton (UiActions.h).

#include <memory>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace dp {

class Button : public Cloneable<Button, Selectable> {
public:
    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;

    std::string ComponentName() const override { return "Button"; }

protected:
    void OnPointerDown(glm::vec2 position) override;
    void OnPointerUp(glm::vec2 position, bool inside) override;
    void OnPointerCancel() override;
};

}  // namespace dp
