#pragma once
// Marks its object as an objective for the HUD navigation overlay. Disable the component
// (or deactivate the object) to take one objective off the HUD.

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace dp {

class NavigationIndicator : public Cloneable<NavigationIndicator> {
public:
    glm::vec4 colour{1.0f, 0.82f, 0.25f, 1.0f};
    glm::vec3 offsetWorld{0.0f, 1.0f, 0.0f};   // the marker's point above the object's origin
    std::string iconName;                      // marker sprite (a texture name); empty: a dot
    float markerSizePixels = 28.0f;

    glm::vec3 TargetPoint() const;

    std::string ComponentName() const override { return "NavigationIndicator"; }
};

}  // namespace dp
