#pragma once
// A text label laid out in its rect. Labels do not take presses by default, so a label on
// a button never hides the button from the pointer.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace dp {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Cloneable<Text, Graphic> {
public:
    Text() {
        color = {0.196f, 0.196f, 0.196f, 1.0f};
        raycastTarget = false;
    }

    std::string text;
    float fontSize = 14.0f;  // reference units
    TextAlignment alignment = TextAlignment::UpperLeft;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    std::string ComponentName() const override { return "Text"; }
};

}  // namespace dp
