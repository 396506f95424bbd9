#pragma once
// What the active canvases show this frame, as plain data for the renderer's 2D layer:
// rectangles (colour, optional sprite) and text runs, in draw order (first drawn first,
// so later commands cover earlier ones). Rects are screen pixels, origin bottom-left.
// Colours already include a widget's pressed/disabled tint.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"

namespace dp {

class World;

struct UiDrawCommand {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    UiRect rect;
    glm::vec4 color{1.0f};
    std::string sprite;            // Rect: sprite name, empty for plain colour
    std::string text;              // Text: the string as drawn, wrapped to its rect
    float fontSizePixels = 0.0f;   // Text: font size after canvas scaling and fitting
    float lineSpacing = 1.0f;      // Text: multiple of the normal line pitch
    glm::vec2 textSize{0.0f};      // Text: the laid-out block, pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    int sortOrder = 0;             // the canvas's
    std::string objectName;        // for state dumps and debugging
};

struct UiDrawList {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<UiDrawCommand> commands;
};

// Texts are laid out with `measure` (the font that draws them); without one an approximate
// width stands in.
UiDrawList BuildUiDrawList(World& world, const TextLineMeasure& measure = {});

}  // namespace dp
