// Entries into Bullet objects and poses between the Transforms and Bullet. An entry is built
// again whenever what it was built from changed (colliders, their shapes, trigger flags,
// the layer, the scale, whether the body is simulated); otherwise only moved poses are sent.

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace dp {

namespace {

using physics::kMinExtent;

bool IsLive(const Component& c) { return c.IsActiveAndEnabled(); }

// Bullet shapes for a collider, with the object's scale baked in. Bullet's boxes and
// capsules keep their outer extent whatever their collision margin, so sizes are exact.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const glm::vec3& scale) {
    switch (s.kind) {
        case ColliderKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            const float k = std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(kMinExtent, s.radius * k));
        }
        case ColliderKind::Box: {
            const glm::vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(kMinExtent));
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        case ColliderKind::Capsule: {
            const float r = std::max(kMinExtent, s.radius * std::max(scale.x, scale.z));
            // Bullet's capsule height leaves out the caps, while ours is end to end: radius 0.5
            // and height 2 at scale 1 leave a cylinder of 1. At scale (3, 1, 1) the radius is 1.5
            // and 2 - 3 clamps to 0, which leaves a sphere.
            const float h = std::max(0.0f, s.height * scale.y - 2.0f * r);  // cylinder part
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace

PhysicsWorld::Impl::Entry& PhysicsWorld::Impl::EntryFor(SceneObject& object) {
    auto& slot = entries[object.Id()];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->object = &object;
    }
    return *slot;
}

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::FindEntry(const SceneObject& object) {
    auto it = entries.find(object.Id());
    return it == entries.end() ? nullptr : it->second.get();
}

// An entry goes only when it has neither colliders nor a body left. The proxies must leave
// Bullet's world first, because the world holds raw pointers to objects that die with the entry.
void PhysicsWorld::Impl::EraseIfEmpty(const SceneObject& object) {
    auto it = entries.find(object.Id());
    if (it == entries.end() || !it->second->colliders.empty() || it->second->body != nullptr) return;
    RemoveProxies(*it->second);
    entries.erase(it);
}

// Saves the simulated body's linear velocity in the Rigidbody, where BuildBody reads it back, so a
// rebuild in mid-fall does not stop the body. Clearing built makes NeedsRebuild ask for a Build at
// the next sync.
void PhysicsWorld::Impl::RemoveProxies(Entry& e) {
    if (e.dynamicProxy != nullptr && e.body != nullptr)
        e.body->velocity_ = ToGlm(e.dynamicProxy->Body()->getLinearVelocity());
    for (auto& p : e.proxies) {
        if (p->dynamic)
            world.removeRigidBody(p->Body());
        else
            world.removeCollisionObject(p->object.get());
    }
    e.proxies.clear();
    e.dynamicProxy = nullptr;
    e.built = false;
    e.hasPose = false;
}

// Compares the current state with the snapshot Build took. Shapes and trigger flags of disabled
// colliders are passed over, as is the scale when nothing is live, since none of them has anything
// in Bullet. A changed mass is left to SyncAll, which applies it in place.
bool PhysicsWorld::Impl::NeedsRebuild(const Entry& e) const {
    if (!e.built) return true;
    if (e.builtColliders.size() != e.colliders.size()) return true;
    const SceneObject& o = *e.object;
    if (o.Layer() != e.builtLayer) return true;
    const bool bodyLive = e.body != nullptr && IsLive(*e.body);
    if (bodyLive != e.builtBodyLive || (bodyLive && e.body->isKinematic != e.builtKinematic)) return true;
    bool anyLive = false;
    for (std::size_t i = 0; i < e.colliders.size(); ++i) {
        const Collider* c = e.colliders[i];
        const ColliderState& b = e.builtColliders[i];
        const bool live = IsLive(*c);
        anyLive = anyLive || live;
        if (b.collider != c || b.live != live) return true;
        if (live && (b.trigger != c->isTrigger || !(b.shape == c->Shape()))) return true;
    }
    if ((anyLive || bodyLive) && o.GetTransform().LossyScale() != e.builtScale) return true;
    return false;
}

void PhysicsWorld::Impl::Build(Entry& e) {
    RemoveProxies(e);
    SceneObject& o = *e.object;
    e.built = true;
    e.builtLayer = o.Layer();
    e.builtBodyLive = e.body != nullptr && IsLive(*e.body);
    e.builtKinematic = e.builtBodyLive && e.body->isKinematic;
    e.builtScale = o.GetTransform().LossyScale();
    e.builtColliders.clear();
    for (Collider* c : e.colliders)
        e.builtColliders.push_back({c, IsLive(*c), c->isTrigger, c->Shape()});

    // Extents use the absolute scale but offsets the signed one: under scale x = -2, a centre at x
    // = 1 moves to -2 while the shape is still twice as wide.
    const glm::vec3 scale = glm::abs(e.builtScale);
    const bool simulated = e.builtBodyLive && !e.builtKinematic;
    if (simulated) BuildBody(e, scale);
    for (const ColliderState& s : e.builtColliders) {
        // Solid colliders of a simulated body go into the one compound made by BuildBody. Its
        // triggers, and the live colliders of an object without a simulated body, get an object of
        // their own here.
        if (!s.live || (simulated && !s.trigger)) continue;
        auto p = std::make_unique<Proxy>();
        p->entry = &e;
        p->collider = s.collider;
        p->trigger = s.trigger;
        p->layer = e.builtLayer;
        p->offset = btTransform(btQuaternion::getIdentity(), ToBt(s.shape.centre * e.builtScale));
        p->shape = MakeShape(s.shape, scale);
        p->shape->setUserPointer(s.collider);
        p->object = std::make_unique<btCollisionObject>();
        p->object->setCollisionShape(p->shape.get());
        p->object->setUserPointer(p.get());
        int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        p->object->setCollisionFlags(flags);
        // Moved only by us, with an explicit bounds update; the solver need not wake it.
        p->object->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(p->object.get());
        e.proxies.push_back(std::move(p));
    }
    SyncPose(e, true);
}

void PhysicsWorld::Impl::BuildBody(Entry& e, const glm::vec3& scale) {
    auto p = std::make_unique<Proxy>();
    p->entry = &e;
    p->dynamic = true;
    p->layer = e.builtLayer;
    auto compound = std::make_unique<btCompoundShape>();
    for (const ColliderState& s : e.builtColliders) {
        if (!s.live || s.trigger) continue;
        auto child = MakeShape(s.shape, scale);
        child->setUserPointer(s.collider);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.shape.centre * e.builtScale)),
                                child.get());
        // childShapes and childColliders grow in step with the compound's children, so Bullet's
        // child index also finds the collider in MakeHit. The compound does not own its children;
        // childShapes keeps them alive.
        p->childShapes.push_back(std::move(child));
        p->childColliders.push_back(s.collider);
    }
    // Bullet treats mass 0 as static, so zero and negative masses become 0.0001 and the body still
    // moves.
    const btScalar mass = std::max(1e-4f, e.body->mass);
    btVector3 inertia(0, 0, 0);
    // Without a solid collider the body still needs a shape, so it gets a tiny one that pushes
    // nothing and that queries pass over. Its inertia stays zero, which Bullet takes as no
    // rotation from torques.
    if (p->childShapes.empty()) {
        p->ghost = true;
        p->shape = std::make_unique<btSphereShape>(kMinExtent);
    } else {
        compound->calculateLocalInertia(mass, inertia);
        p->shape = std::move(compound);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p->shape.get(), inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(p.get());
    // Set before addRigidBody, which otherwise gives the body the world's gravity.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
    body->setLinearVelocity(ToBt(e.body->velocity_));
    if (p->ghost) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.builtMass = e.body->mass;
    p->object = std::move(body);
    world.addRigidBody(p->Body());
    e.dynamicProxy = p.get();
    e.proxies.push_back(std::move(p));
}

void PhysicsWorld::Impl::SyncPose(Entry& e, bool force) {
    const Transform& t = e.object->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    if (!force && e.hasPose && position == e.syncedPosition && rotation == e.syncedRotation) return;
    e.hasPose = true;
    e.syncedPosition = position;
    e.syncedRotation = rotation;
    const btTransform pose(ToBt(rotation), ToBt(position));
    for (auto& p : e.proxies) {
        if (p->dynamic) {
            btRigidBody* body = p->Body();
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
        } else {
            p->object->setWorldTransform(pose * p->offset);
        }
        // Queries and pair finding go through the broadphase bounds; without this a cast made
        // right after a move would still test the old place.
        world.updateSingleAabb(p->object.get());
    }
}

void PhysicsWorld::Impl::SyncAll() {
    for (auto& [id, e] : entries) {
        if (NeedsRebuild(*e)) {
            Build(*e);
            continue;
        }
        SyncPose(*e, false);
        // A new mass needs no rebuild. builtMass keeps the raw value, not the raised one, or a
        // mass of 0 would differ from 0.0001 at every sync. The body is not null here, since
        // NeedsRebuild returns true when the body behind a dynamic proxy is gone.
        if (e->dynamicProxy != nullptr && e->body->mass != e->builtMass) {
            const btScalar mass = std::max(1e-4f, e->body->mass);
            btVector3 inertia(0, 0, 0);
            if (!e->dynamicProxy->ghost) e->dynamicProxy->shape->calculateLocalInertia(mass, inertia);
            e->dynamicProxy->Body()->setMassProps(mass, inertia);
            e->builtMass = e->body->mass;
        }
    }
}

}  // namespace dp
