#pragma once
// A value between minValue and maxValue (health bar, loading bar, volume). The value is
// always kept in range (a maximum below the minimum pins it to the minimum) and rounded
// when wholeNumbers is set; onValueChanged runs only when it actually changes.
// While interactable, pressing or dragging sets the value from the pointer's place along
// the slider. `fillRect` (stretched from the start to the value) and `handleRect` (placed
// at the value) show it.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace dp {

class RectTransform;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;  // 0..1 along the range; 0 when the range is empty
    void SetNormalizedValue(float t);

    std::string ComponentName() const override { return "Slider"; }

protected:
    void OnEnable() override;
    void OnPointerDown(glm::vec2 position) override;
    void OnPointerDrag(glm::vec2 position) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(glm::vec2 position);
    void UpdateVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace dp
