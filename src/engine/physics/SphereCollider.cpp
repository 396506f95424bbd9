/*
 * Packs the sphere's centre and radius, unscaled, into a ColliderShape.
 */
#include "engine/physics/SphereCollider.h"

namespace dp {

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderKind::Sphere;
    s.centre = centre;
    s.radius = radius;
    return s;
}

}  // namespace dp
