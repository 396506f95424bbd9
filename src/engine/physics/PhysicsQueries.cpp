// The physics world's queries: sphere casts, rays and sphere overlaps. Each first brings
// every collider to where its Transform is now, and none reports a collider that already
// overlaps its start (those are found with an overlap test at the start and skipped).

#include <algorithm>
#include <set>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace dp {

namespace {

using physics::ColliderOf;
using physics::kMinExtent;
using physics::Proxy;
using physics::ProxyOf;

// Decides whether a query may report this object. The mask holds one bit per layer, so the layer
// must be in 0..31: layer 3 passes mask 8, because 8 >> 3 is 1. Ghosts are refused whatever the
// mask, as they belong to bodies without solid colliders.
bool Accepts(const Proxy* p, std::uint32_t mask, bool hitTriggers) {
    if (p == nullptr || p->ghost) return false;
    if (p->trigger && !hitTriggers) return false;
    return ((mask >> p->layer) & 1u) != 0;
}

// Gathers what a probe sphere touches at two levels: the Bullet objects, which casts skip, and the
// single colliders, which OverlapSphere returns. A compound body touched at two children is one
// object but two colliders.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool hitTriggers = false;
    std::uint32_t mask = kAllLayers;
    const btCollisionObject* probe = nullptr;
    std::set<const btCollisionObject*> objects;
    std::vector<Collider*> colliders;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may report near points that are still apart; only touching or sinking in counts.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either side of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        objects.insert(other->getCollisionObject());
        Collider* c = ColliderOf(other->getCollisionShape());
        if (c != nullptr && std::find(colliders.begin(), colliders.end(), c) == colliders.end())
            colliders.push_back(c);
        return 0;
    }
};

OverlapCallback Overlap(btCollisionWorld& world, bool hitTriggers, const glm::vec3& centre, float radius,
                        std::uint32_t mask) {
    btSphereShape sphere(std::max(kMinExtent, radius));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCallback cb;
    cb.hitTriggers = hitTriggers;
    cb.mask = mask;
    cb.probe = &probe;
    world.contactTest(&probe, cb);
    return cb;
}

// The nearest hit of a sweep (Closest = ClosestConvexResultCallback) or a ray
// (ClosestRayResultCallback) past what overlaps the start, and which child of a compound
// body it hit.
template <class Closest, class LocalResult>
struct ClosestPastStart : Closest {
    bool hitTriggers = false;
    std::uint32_t mask = kAllLayers;
    // Must be set before the test and outlive it: needsCollision reads it without a check. A body
    // is skipped whole, so when one child overlaps the start, its other children cannot be hit
    // either.
    const std::set<const btCollisionObject*>* skip = nullptr;
    int childIndex = -1;
    using Closest::Closest;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !skip->contains(o) && Accepts(ProxyOf(o), mask, hitTriggers);
    }
    btScalar addSingleResult(LocalResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index in m_triangleIndex; a result without shape
        // info gives -1. The base class does not keep the index, so it is stored with each closer
        // hit and ends as the nearest one's.
        childIndex = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        return Closest::addSingleResult(r, normalInWorldSpace);
    }
};
using SweepCallback =
    ClosestPastStart<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;
using RayCallback = ClosestPastStart<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;

// Finds the collider in three steps: the proxy's own, then the compound's child at childIndex,
// then the body's first child when the index is out of range. A simulated body's proxy has no
// collider of its own, so it relies on the last two.
PhysicsHit MakeHit(const btCollisionObject* o, int childIndex, const btVector3& point,
                          const btVector3& normal, float distance) {
    const Proxy* p = ProxyOf(o);
    PhysicsHit hit;
    hit.point = ToGlm(point);
    // Normalising a zero vector would divide by zero, so such a normal stays zero.
    hit.normal = normal.length2() > 0 ? ToGlm(normal.normalized()) : glm::vec3(0.0f);
    hit.distance = distance;
    hit.object = p->entry->object;
    hit.collider = p->collider;
    if (hit.collider == nullptr && childIndex >= 0 && childIndex < static_cast<int>(p->childColliders.size()))
        hit.collider = p->childColliders[static_cast<std::size_t>(childIndex)];
    if (hit.collider == nullptr && !p->childColliders.empty()) hit.collider = p->childColliders.front();
    return hit;
}

}  // namespace

std::optional<PhysicsHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                   float distance, std::uint32_t layerMask) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(radius > 0.0f) || !(distance > 0.0f) || !(length > 1e-6f)) return std::nullopt;
    // Comes before the overlap test as well as the cast, so both see the same, current poses.
    impl_->SyncAll();
    const glm::vec3 dir = direction / length;
    const OverlapCallback start = Overlap(impl_->world, impl_->settings.queriesHitTriggers, origin, radius, layerMask);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    // dir has unit length, so distance alone sets the reach: direction (0, 0, 5) with distance 10
    // ends 10 ahead, and a hit at fraction 0.25 is reported at 2.5.
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    SweepCallback cb(from.getOrigin(), to.getOrigin());
    cb.hitTriggers = impl_->settings.queriesHitTriggers;
    cb.mask = layerMask;
    cb.skip = &start.objects;
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || cb.m_hitCollisionObject == nullptr) return std::nullopt;
    return MakeHit(cb.m_hitCollisionObject, cb.childIndex, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                         cb.m_closestHitFraction * distance);
}

std::optional<PhysicsHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance,
                                                std::uint32_t layerMask) {
    const float length = glm::length(direction);
    if (!(distance > 0.0f) || !(length > 1e-6f)) return std::nullopt;
    impl_->SyncAll();
    const glm::vec3 dir = direction / length;
    // A ray has no thickness, so a sphere of kMinExtent is tested at its start point; a collider
    // the ray begins inside is found here and skipped.
    const OverlapCallback start = Overlap(impl_->world, impl_->settings.queriesHitTriggers, origin, kMinExtent, layerMask);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    RayCallback cb(from, to);
    cb.hitTriggers = impl_->settings.queriesHitTriggers;
    cb.mask = layerMask;
    cb.skip = &start.objects;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return MakeHit(cb.m_collisionObject, cb.childIndex, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                         cb.m_closestHitFraction * distance);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask) {
    if (!(radius > 0.0f)) return {};
    impl_->SyncAll();
    std::vector<Collider*> found =
        Overlap(impl_->world, impl_->settings.queriesHitTriggers, centre, radius, layerMask).colliders;
    // Sorting by registration serial makes the result independent of the order in which Bullet
    // visits the objects.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    return found;
}

}  // namespace dp
