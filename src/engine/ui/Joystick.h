#pragma once
// The on-screen stick. Put it on the background widget; `handle` is the knob (a child).
//
// Input: the pointer's offset from the background's centre, divided by the handle's
// travel (background half-size times `handleRange`), so the stick is fully deflected
// when the knob reaches the end of its travel. The vector is then limited to length 1
// and zeroed when its length is not above `deadZone`. `axisOptions` keeps only one axis
// when asked. With no pointer on it, the stick follows the keyboard/controller axes
// ("Horizontal"/"Vertical") the same way, so desktop players steer with WASD or arrows.
//
// Reading: Horizontal() and Vertical() give that input in -1..1 (+1 right and up). With
// snapping on for an axis, its value becomes -1, 0 or +1: 0 when the value is 0 or, with
// both axes in use, when the stick points within 22.5 degrees of the OTHER axis (so a
// nearly vertical stick gives 0 horizontally); otherwise the value's sign.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace dp {

class Input;
class RectTransform;

class Joystick : public Selectable {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    float handleRange = 1.0f;
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> handle;
    bool followKeyboardAxes = true;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    float Horizontal() const;
    float Vertical() const;
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
    glm::vec2 RawInput() const { return input_; }  // before snapping

    // The snapping rule on its own: `value` is one axis of `input`.
    static float Snap(float value, glm::vec2 input, AxisOptions options, bool horizontalAxis);

    // Each frame from the UiSystem while no pointer holds the stick.
    void FollowAxes(const Input* input);

    std::string ComponentName() const override { return "Joystick"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(glm::vec2 position) override;
    void OnPointerDrag(glm::vec2 position) override;
    void OnPointerUp(glm::vec2 position, bool inside) override;
    void OnPointerCancel() override;

private:
    void SetInput(glm::vec2 raw);
    void SetFromPointer(glm::vec2 position);
    glm::vec2 RadiusUnits() const;  // background half-size, reference units

    glm::vec2 input_{0.0f};
};

}  // namespace dp
