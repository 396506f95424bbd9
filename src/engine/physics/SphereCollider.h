#pragma once
// A sphere collider. The radius is scaled by the largest axis of the object's scale.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace dp {

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    float radius = 0.5f;

    ColliderShape Shape() const override;
    std::string ComponentName() const override { return "SphereCollider"; }
};

}  // namespace dp
