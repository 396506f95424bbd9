#pragma once
// The F1 help box in the window: the keys and controller buttons of the controls on screen.
// It scales with the window as the game's widgets do and goes where it hides the fewest of
// the texts and controls drawn this frame: never over an instruction when a free place
// exists, so the trainer's instruction, the tutorial prompt and the key tags stay readable.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/UiLayer.h"

namespace dp::app {

using MeasureText = std::function<glm::vec2(std::string_view text, float fontSize)>;

struct HelpBox {
    glm::vec2 position{0.0f};  // top-left, pixels, y down
    glm::vec2 size{0.0f};
    float fontSize = 18.0f;
    float lineHeight = 22.5f;
    float padding = 10.0f;
};

// Where the box for these lines goes over what `layer` holds now.
HelpBox PlaceHelp(const UiLayer& layer, int width, int height, const std::vector<std::string>& lines,
                  const MeasureText& measure);
// Adds the box and its lines to the layer.
void DrawHelp(UiLayer& layer, int width, int height, const std::vector<std::string>& lines, const MeasureText& measure);

// The screen bounds (top-left, y down) of a text item of the layer as it is drawn.
glm::vec4 TextBounds(const UiLayerText& text, const MeasureText& measure);  // x, y, w, h

}  // namespace dp::app
