#pragma once
// Base of the widgets a pointer can work: buttons, toggles, sliders, joysticks.
//
// A pointer (finger, mouse as finger 0, or a scripted press) goes down on the widget,
// may drag, and comes up inside or outside it, or is canceled. One pointer holds a widget
// at a time. A widget that is hidden, disabled or made non-interactable while held lets
// go at once (its release runs, nothing is clicked), so no held state is left behind.
//
// The pressed and disabled states tint the target graphic (the Graphic on the same
// object unless another is set).

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace dp {

class Selectable : public Component {
public:
    static constexpr int kNoPointer = -1000;
    static constexpr int kScriptPointer = -1;  // presses made by name from scripts

    Selectable() = default;
    Selectable(const Selectable& other);  // copies settings, never a press

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    Ref<Graphic> targetGraphic;  // empty: the Graphic on this object
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Graphic* TargetGraphic() const;
    bool IsPressed() const { return heldBy_ != kNoPointer; }
    int HeldBy() const { return heldBy_; }
    glm::vec4 CurrentTint() const;

    // Pointer path; the UiSystem and PressButton call these. Positions are screen pixels.
    // PointerDown returns false when the widget does not take the press.
    bool PointerDown(int pointerId, glm::vec2 position);
    void PointerDrag(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position, bool inside);
    void PointerCancel(int pointerId);

protected:
    virtual void OnPointerDown(glm::vec2 /*position*/) {}
    virtual void OnPointerDrag(glm::vec2 /*position*/) {}
    virtual void OnPointerUp(glm::vec2 /*position*/, bool /*inside*/) {}
    virtual void OnPointerCancel() {}
    void OnDisable() override;

private:
    void LetGo();

    bool interactable_ = true;
    int heldBy_ = kNoPointer;
};

}  // namespace dp
