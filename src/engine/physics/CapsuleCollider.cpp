/*
 * Copies the capsule's current fields, without applying any scale, into a new ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

namespace dp {

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Capsule;
    s.centre = centre;
    s.radius = radius;
    s.height = height;
    return s;
}

}  // namespace dp
