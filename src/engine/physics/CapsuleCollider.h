#pragma once
// A capsule collider along the object's local y axis. `height` is end to end, caps
// included (at least 2 × radius). The radius scales with the larger of the x and z
// scales, the height with the y scale.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace dp {

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2.0f;

    ColliderShape Shape() const override;
    std::string ComponentName() const override { return "CapsuleCollider"; }
};

}  // namespace dp
