#pragma once
// A text label laid out in its rect. Labels do not take presses by default, so a label on
// a button never hides the button from the pointer. With `wrap` the text breaks to the
// rect's width; with `shrinkToFit` it is drawn at the largest size between the minimum and
// the maximum at which it fits the rect (TextLayout.h has the rules).

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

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
    bool wrap = false;
    float lineSpacing = 1.0f;   // multiple of the normal line pitch
    bool shrinkToFit = false;
    float minFontSize = 10.0f;  // reference units, shrink-to-fit only
    float maxFontSize = 40.0f;  // reference units, shrink-to-fit only

    // Wrapping and shrinking on: the text fills its box between the two sizes.
    void FitBetween(float minSize, float maxSize) {
        shrinkToFit = true;
        wrap = true;
        minFontSize = minSize;
        maxFontSize = maxSize;
    }
    // The style in pixels for a canvas scale (pixels per reference unit).
    TextStyle StyleAt(float scale) const {
        return TextStyle{fontSize * scale, wrap, lineSpacing, shrinkToFit, minFontSize * scale, maxFontSize * scale};
    }

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    std::string ComponentName() const override { return "Text"; }
};

}  // namespace dp
