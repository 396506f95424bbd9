#pragma once
// A screen rectangle in pixels, origin bottom-left, y up (the Input's convention).

#include <glm/vec2.hpp>

namespace dp {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    // Edges included on the low side only, so two rects that share an edge never both
    // take a press on it.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    bool operator==(const UiRect&) const = default;
};

}  // namespace dp
