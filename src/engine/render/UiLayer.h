#pragma once
// The 2D layer in pixel coordinates: (0, 0) is the top-left corner of the screen, y grows
// downward. Items draw in the order they were added, over the 3D scene.

#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ImageData.h"

namespace dp {

struct UiLayerRect {
    glm::vec2 position{0.0f};   // top-left, pixels
    glm::vec2 size{0.0f};
    glm::vec4 colour{1.0f};     // multiplied with the texture
    TextureHandle texture;      // none: plain colour
    glm::vec2 uvMin{0.0f};      // texture corner at the top-left
    glm::vec2 uvMax{1.0f};
    float cornerRadius = 0.0f;  // pixels; rounded panels and buttons
    bool ellipse = false;       // fill the ellipse inside the rect (round buttons, dots)
    float rotationDegrees = 0.0f;  // about the rect's centre, clockwise on screen (arrows)
};

enum class TextAlign { Left, Centre, Right };

struct UiLayerText {
    std::string text;           // UTF-8; '\n' starts a new line
    glm::vec2 position{0.0f};   // top of the first line; x is the left, centre or right edge per align
    float fontSize = 24.0f;     // pixel height of a line's em
    glm::vec4 colour{1.0f};
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1.0f;   // multiple of the normal line pitch (1.2 x size)
};

struct UiLayerClip {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
};

struct UiLayerItem {
    std::variant<UiLayerRect, UiLayerText> shape;
    bool clipped = false;
    UiLayerClip clip;            // when clipped: nothing outside this rect is drawn
};

class UiLayer {
public:
    void AddRect(const UiLayerRect& rect);
    void AddText(const UiLayerText& text);
    // Clips push inside each other: an item is clipped to the intersection of all pushed rects.
    void PushClip(const UiLayerClip& clip);
    void PopClip();   // an unmatched pop is ignored
    void Clear();

    const std::vector<UiLayerItem>& Items() const { return items_; }

private:
    void Add(UiLayerItem item);

    std::vector<UiLayerItem> items_;
    std::vector<UiLayerClip> clips_;
};

}  // namespace dp
