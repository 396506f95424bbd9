#pragma once
// Fitting a label's text to its box: wrapping on word boundaries, line spacing and shrinking
// to fit, measured with whatever font draws it (a renderer passes its own; without one an
// approximate sans-serif width stands in).
//
// Wrapping breaks between words at spaces and keeps every explicit '\n'; a word wider than
// the box on its own is broken between characters (never inside a UTF-8 sequence) so that
// nothing runs past the box's sides. Shrink-to-fit picks the largest size between the
// minimum and the maximum at which the laid-out text fits the box both ways; when even the
// minimum does not fit, the minimum is used.

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace dp {

// Pixel width of one line (no '\n' in it) at a font size in pixels.
using TextLineMeasure = std::function<float(std::string_view line, float fontSizePixels)>;

inline constexpr float kTextLinePitch = 1.2f;  // line pitch as a multiple of the font size, at spacing 1

struct TextStyle {
    float fontSize = 14.0f;    // used as is unless shrink-to-fit is on
    bool wrap = false;         // break lines to the box's width
    float lineSpacing = 1.0f;  // multiple of the normal line pitch
    bool shrinkToFit = false;
    float minFontSize = 10.0f;
    float maxFontSize = 40.0f;
};

struct TextFit {
    std::string text;           // as drawn: the original with wrapping line breaks added
    float fontSize = 0.0f;      // as drawn
    glm::vec2 size{0.0f};       // of the laid-out block: widest line, all lines' height
    bool fits = true;           // the block lies within the box
};

// Width of a line at 0.55 x the font size per character: the stand-in measure.
float ApproximateLineWidth(std::string_view line, float fontSizePixels);

// Height of `lines` lines at a font size and spacing.
float TextBlockHeight(int lines, float fontSizePixels, float lineSpacing);

// Lays `text` out in a box of `box` pixels. Sizes in `style` are pixels here.
TextFit FitText(const std::string& text, glm::vec2 box, const TextStyle& style, const TextLineMeasure& measure);

// `text` broken into lines no wider than `width` pixels (explicit breaks kept).
std::string WrapText(const std::string& text, float width, float fontSizePixels, const TextLineMeasure& measure);

}  // namespace dp
