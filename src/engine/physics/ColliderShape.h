#pragma once
// A collider's shape in its object's local space, before the object's scale is applied.

#include <glm/vec3.hpp>

namespace dp {

enum class ColliderKind { Sphere, Box, Capsule };

struct ColliderShape {
    ColliderKind kind = ColliderKind::Sphere;
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, along local y
    bool operator==(const ColliderShape&) const = default;
};

}  // namespace dp
