#pragma once
// Text sizes without a font, for renderers that have none. Close to a sans-serif font's
// average so that headless layouts resemble the real ones.

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/ui/TextLayout.h"

namespace dp {

inline constexpr float kLineHeightFactor = kTextLinePitch;  // line pitch as a multiple of the font size

// Width: 0.55 x font size per character of the longest line; height: line count x line pitch.
glm::vec2 ApproximateTextSize(std::string_view text, float fontSize);

}  // namespace dp
