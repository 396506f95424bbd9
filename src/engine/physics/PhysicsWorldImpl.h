#pragma once
// The inside of PhysicsWorld, shared by its files and by nothing outside engine/physics:
// the Bullet world, one entry per scene object with colliders or a rigid body, and the
// Bullet collision objects (proxies) an entry is built into. The rooms:
//   PhysicsWorld.cpp     the public face: settings, layers, registration, the fixed steps
//   PhysicsBodySync.cpp  entries into proxies (rebuilt when their colliders change) and
//                        poses between the Transforms and Bullet
//   PhysicsTriggers.h    trigger contacts after each step
//   PhysicsQueries.cpp   sphere casts, rays and sphere overlaps
//   BulletConvert.h      glm to Bullet and back

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTriggers.h"
#include "engine/physics/PhysicsWorld.h"

namespace dp {

class Collider;
class Rigidbody;
class SceneObject;

namespace physics {

constexpr float kMinExtent = 1e-4f;

struct Entry;

// One Bullet collision object: a collider that follows its Transform, or the compound
// body of a simulated object.
struct Proxy {
    Entry* entry = nullptr;
    Collider* collider = nullptr;  // null for a simulated body
    bool trigger = false;
    bool dynamic = false;
    bool ghost = false;  // a simulated body without solid colliders: touches nothing
    int layer = 0;
    btTransform offset = btTransform::getIdentity();  // collider centre, object space
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<Collider*> childColliders;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* Body() const { return static_cast<btRigidBody*>(object.get()); }
};

// What a collider was when its entry was last built.
struct ColliderState {
    Collider* collider;
    bool live;
    bool trigger;
    ColliderShape shape;
    bool operator==(const ColliderState&) const = default;
};

struct Entry {
    SceneObject* object = nullptr;
    std::vector<Collider*> colliders;  // registration order
    Rigidbody* body = nullptr;

    bool built = false;
    std::vector<ColliderState> builtColliders;
    bool builtBodyLive = false;
    bool builtKinematic = false;
    int builtLayer = 0;
    glm::vec3 builtScale{1.0f};
    float builtMass = 1.0f;
    std::vector<std::unique_ptr<Proxy>> proxies;
    Proxy* dynamicProxy = nullptr;

    bool hasPose = false;  // the pose Bullet holds for this object
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline const Proxy* ProxyOf(const btCollisionObject* o) {
    return o == nullptr ? nullptr : static_cast<const Proxy*>(o->getUserPointer());
}
inline Collider* ColliderOf(const btCollisionShape* s) {
    return s == nullptr ? nullptr : static_cast<Collider*>(s->getUserPointer());
}

}  // namespace physics

struct PhysicsWorld::Impl {
    using Entry = physics::Entry;
    using Proxy = physics::Proxy;
    using ColliderState = physics::ColliderState;

    struct Filter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Proxy* a = physics::ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const Proxy* b = physics::ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (a == nullptr || b == nullptr) return false;
            if (a->entry == b->entry || a->ghost || b->ghost) return false;
            if (!impl->LayersCollide(a->layer, b->layer)) return false;
            return a->trigger || b->trigger || a->dynamic || b->dynamic;
        }
    };

    // Trigger pairs are tested after each step (TriggerContacts), not by the solver.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            const Proxy* pa = physics::ProxyOf(a);
            const Proxy* pb = physics::ProxyOf(b);
            if ((pa != nullptr && pa->trigger) || (pb != nullptr && pb->trigger)) return false;
            return btCollisionDispatcher::needsCollision(a, b);
        }
    };

    explicit Impl(const PhysicsSettings& s)
        : settings(s), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, 0, 0));  // integrated here, see Step
        layerRows.fill(0xFFFFFFFFu);
        if (settings.fixedStepSeconds <= 0.0f) settings.fixedStepSeconds = 0.02f;
        if (settings.maxStepsPerFrame < 1) settings.maxStepsPerFrame = 1;
    }

    ~Impl() {
        for (auto& [id, e] : entries) RemoveProxies(*e);
    }

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (layerRows[static_cast<std::size_t>(a)] >> b) & 1u;
    }

    Entry& EntryFor(SceneObject& object);
    Entry* FindEntry(const SceneObject& object);
    void EraseIfEmpty(const SceneObject& object);

    // Body sync (PhysicsBodySync.cpp).
    void RemoveProxies(Entry& e);
    bool NeedsRebuild(const Entry& e) const;
    void Build(Entry& e);
    void BuildBody(Entry& e, const glm::vec3& scale);
    // Pushes the Transform's pose to Bullet when it changed (or always, when forced).
    void SyncPose(Entry& e, bool force);
    void SyncAll();

    // One fixed step: sync, move, trigger contacts.
    void Step(float dt);

    // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms (4 MB) up front;
    // a level has a few dozen bodies. The dispatcher allocates past a full pool itself.
    static btDefaultCollisionConstructionInfo GamePools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    PhysicsSettings settings;
    std::array<std::uint32_t, 32> layerRows{};
    btDefaultCollisionConfiguration config{GamePools()};
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;
    std::map<std::uint64_t, std::unique_ptr<Entry>> entries;  // by object id: a stable order
    TriggerContacts triggers;
    std::uint64_t nextSerial = 1;
    double accumulator = 0.0;
    std::int64_t steps = 0;
    bool adopted = false;
};

}  // namespace dp
