/*
 * Keeps a number within a range and mirrors it in the fill and handle anchors. Pointer positions
 * become a 0..1 fraction, then a value, and every change to the value passes through Set, which
 * clamps, redraws and then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace dp {

// Non-finite input falls back to the minimum. Whole numbers are clamped again after rounding: in
// 0.5..2.5, 2.5 rounds to 3 and comes back to 2. The inner max keeps the bounds in order when the
// range holds no whole number, as std::clamp requires.
float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = min_;
    const float high = std::max(min_, max_);
    float out = std::clamp(v, min_, high);
    if (wholeNumbers_) out = std::clamp(std::round(out), std::ceil(min_), std::max(std::ceil(min_), std::floor(high)));
    return out;
}

void Slider::Set(float v, bool notify) {
    const float clamped = Clamp(v);
    const bool changed = clamped != value_;
    value_ = clamped;
    // Visuals are refreshed even for an equal value, since a new range moves the handle while the
    // value stays. Listeners run last and see the finished state.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    // Setting the current value again pulls it into the new range and notifies if that moved it.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    // An empty or inverted range would divide by zero or a negative span.
    if (max_ <= min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::OnPointerDown(glm::vec2 position) { SetFromPointer(position); }
void Slider::OnPointerDrag(glm::vec2 position) { SetFromPointer(position); }

void Slider::SetFromPointer(glm::vec2 position) {
    const auto* layout = GetComponent<RectTransform>();
    if (layout == nullptr) return;
    const UiRect r = layout->ScreenRect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const float low = vertical ? r.min.y : r.min.x;
    const float span = vertical ? r.Size().y : r.Size().x;
    if (span <= 0.0f) return;
    float t = ((vertical ? position.y : position.x) - low) / span;
    // The fraction is measured from the left or bottom edge, so reversed directions flip it: a
    // press at 0.25 means 0.75.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        // Only the sliding axis is touched. At t 0.3 the fill spans 0..0.3, or 0.7..1 when
        // reversed.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

}  // namespace dp
