#pragma once
// A box collider, axis-aligned in its object's local frame.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace dp {

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    glm::vec3 size{1.0f};  // full edge lengths, object-local

    ColliderShape Shape() const override;
    std::string ComponentName() const override { return "BoxCollider"; }
};

}  // namespace dp
