#pragma once
// A light on a scene object. Directional lights shine along the object's forward axis
// (the first active one is the sun); ambient lights add their colour everywhere; point
// lights shine from the object's position up to `range`.
// Without any active ambient light the frame keeps its default ambient colour.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace dp {

class Light : public Cloneable<Light> {
public:
    enum class Type { Directional, Ambient, Point };

    Type type = Type::Directional;
    glm::vec3 colour{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights only

    std::string ComponentName() const override { return "Light"; }
};

}  // namespace dp
