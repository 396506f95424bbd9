/*
 * Turns pointer positions or axis values into one stick vector, which the getters read and may
 * snap. Both sources end in SetInput, the one place that filters the vector, stores it in input_
 * and moves the knob, so picture and value agree. A held press shuts the axes out; release, cancel
 * and disabling bring the vector back to zero.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace dp {

namespace {
constexpr float kSnapAngleDegrees = 22.5f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

// With both axes in use, input (0.3, 0.9) lies about 18.4 degrees from straight up. That is under
// 22.5, so the horizontal value becomes 0, while the vertical one is far from the 67.5..112.5 band
// and becomes 1.
float Joystick::Snap(float value, glm::vec2 input, AxisOptions options, bool horizontal) {
    if (value == 0.0f) return 0.0f;
    const float sign = value > 0.0f ? 1.0f : -1.0f;
    if (options != AxisOptions::Both) return sign;
    // Angle between the stick and straight up, 0..180.
    const float fromUp = std::atan2(std::abs(input.x), input.y) * kRadToDeg;
    if (horizontal) {
        const bool nearVertical = fromUp < kSnapAngleDegrees || fromUp > 180.0f - kSnapAngleDegrees;
        return nearVertical ? 0.0f : sign;
    }
    const bool nearHorizontal = fromUp > 90.0f - kSnapAngleDegrees && fromUp < 90.0f + kSnapAngleDegrees;
    return nearHorizontal ? 0.0f : sign;
}

float Joystick::Horizontal() const {
    if (axisOptions == AxisOptions::Vertical) return 0.0f;
    return snapX ? Snap(input_.x, input_, axisOptions, true) : input_.x;
}

float Joystick::Vertical() const {
    if (axisOptions == AxisOptions::Horizontal) return 0.0f;
    return snapY ? Snap(input_.y, input_, axisOptions, false) : input_.y;
}

void Joystick::SetInput(glm::vec2 raw) {
    // NaN makes the length comparisons below false and would be stored as it is, so both
    // components are zeroed first.
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) raw = {0.0f, 0.0f};
    // The unused axis is dropped before the length is taken, so a sideways push can neither pass
    // the dead zone nor shrink the axis in use.
    if (axisOptions == AxisOptions::Horizontal) raw.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) raw.x = 0.0f;
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // The dead zone cuts without rescaling: at 0.2, a length of 0.2 gives zero and 0.21 passes
    // unchanged. Beyond 1 only the direction is kept, so (3, 4) becomes (0.6, 0.8).
    if (length <= deadZone || length == 0.0f)
        raw = {0.0f, 0.0f};
    else if (length > 1.0f)
        raw /= length;
    input_ = raw;
    if (RectTransform* knob = handle.Get()) knob->anchoredPosition = input_ * RadiusUnits() * handleRange;
}

glm::vec2 Joystick::RadiusUnits() const {
    const auto* layout = GetComponent<RectTransform>();
    if (layout == nullptr) return glm::vec2(0.0f);
    const Canvas* canvas = RootCanvasOf(GetObject());
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    // ScreenRect is in pixels but anchoredPosition is in reference units: a 200 pixel wide
    // background at scale 2 gives a radius of 50.
    return layout->ScreenRect().Size() * 0.5f / scale;
}

void Joystick::SetFromPointer(glm::vec2 position) {
    const auto* layout = GetComponent<RectTransform>();
    if (layout == nullptr) return;
    const UiRect r = layout->ScreenRect();
    const glm::vec2 travel = r.Size() * 0.5f * handleRange;
    // Without any travel the division below has no meaning, so the stick keeps its last vector.
    if (travel.x <= 0.0f || travel.y <= 0.0f) return;
    SetInput((position - r.Center()) / travel);
}

void Joystick::FollowAxes(const Input* input) {
    if (IsPressed()) return;
    if (!followKeyboardAxes || input == nullptr) {
        SetInput({0.0f, 0.0f});
        return;
    }
    SetInput({input->GetAxis(horizontalAxis), input->GetAxis(verticalAxis)});
}

void Joystick::OnEnable() { UiRegistry::For(GetWorld()).AddJoystick(*this); }

// A hidden stick is let go whoever held it: a finger (through the base class) or the keys
// and pad stick that feed it, which would otherwise keep their last push.
void Joystick::OnDisable() {
    Selectable::OnDisable();
    SetInput({0.0f, 0.0f});
}
void Joystick::OnPointerDown(glm::vec2 position) { SetFromPointer(position); }
void Joystick::OnPointerDrag(glm::vec2 position) { SetFromPointer(position); }
void Joystick::OnPointerUp(glm::vec2 /*position*/, bool /*inside*/) { SetInput({0.0f, 0.0f}); }
void Joystick::OnPointerCancel() { SetInput({0.0f, 0.0f}); }

}  // namespace dp
