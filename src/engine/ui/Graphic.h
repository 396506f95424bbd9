#pragma once
// Something a canvas draws: a colour (RGBA, 0..1) and whether it takes presses.
// A raycast target under the pointer stops the press there, whatever is below it.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace dp {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    void SetColor(const glm::vec4& rgba) { color = rgba; }
    const glm::vec4& Color() const { return color; }
};

}  // namespace dp
