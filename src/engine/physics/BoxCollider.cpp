/*
 * Describes the box by copying its current fields into a new ColliderShape.
 */
#include "engine/physics/BoxCollider.h"

namespace dp {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Box;
    s.centre = centre;
    s.size = size;
    return s;
}

}  // namespace dp
