/*
 * Turns frame time into fixed simulation steps and keeps the registry they work on: one entry per
 * object id, holding its colliders and at most one body. Registering only edits the entry; the
 * Bullet proxies are built later, by the sync that opens a step, so code that makes proxies stale
 * just drops them. A component's physics_ pointer mirrors its registration and is cleared when its
 * entry lets go of it. Trigger exits can run handlers that change entries, so entries are looked
 * up after the exits, not held across them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace dp {

void PhysicsWorld::Impl::Step(float dt) {
    // Comes first because it may rebuild proxies; the loop below then collects the entries that
    // have a dynamic proxy for this step.
    SyncAll();
    // Half the gravity kick before the move and half after: exact for constant
    // acceleration, so a launched ball follows the closed-form arc.
    const btVector3 halfKick = ToBt(settings.gravity * (0.5f * dt));
    std::vector<Entry*> simulated;
    for (auto& [id, e] : entries) {
        if (e->dynamicProxy == nullptr) continue;
        simulated.push_back(e.get());
        btRigidBody* body = e->dynamicProxy->Body();
        // With gravity -10 and dt 0.02 a body at rest gets -0.1, falls 0.002 (just 0.5 * 10 *
        // 0.02²) and leaves the second kick at -0.2. Sleeping bodies are skipped, or they would
        // gather speed while at rest.
        if (e->body->useGravity && body->isActive()) body->setLinearVelocity(body->getLinearVelocity() + halfKick);
    }
    // Zero substeps makes Bullet advance once by exactly dt, with no accumulator of its own;
    // OnPhysics does the time slicing.
    world.stepSimulation(dt, 0, dt);
    for (Entry* e : simulated) {
        btRigidBody* body = e->dynamicProxy->Body();
        if (e->body->useGravity && body->isActive()) body->setLinearVelocity(body->getLinearVelocity() + halfKick);
        // Bullet refreshes bounds before it moves the bodies, so they lag one move behind here,
        // and Detect relies on bounds at the new poses.
        world.updateSingleAabb(body);
        const btTransform& pose = body->getWorldTransform();
        Transform& t = e->object->GetTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), glm::normalize(ToGlm(pose.getRotation())));
        // What the Transform reads back, so the next sync does not take it for a teleport.
        e->syncedPosition = t.Position();
        e->syncedRotation = t.Rotation();
        for (auto& p : e->proxies) {
            if (p->dynamic) continue;
            // The object's other proxies ride along with the body: a centre offset of (0, 1, 0) on
            // an unrotated body at (5, 2, 0) lands at (5, 3, 0).
            p->object->setWorldTransform(pose * p->offset);
            world.updateSingleAabb(p->object.get());
        }
    }
    ++steps;
    // The step already paired everything at its synced poses; only simulated bodies
    // have moved since.
    triggers.Detect(world, dispatcher, !simulated.empty());
}

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

// Components can outlive this system, so their back pointers are cleared while the entries still
// exist; destroying impl_ then removes the proxies.
PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, e] : impl_->entries) {
        for (Collider* c : e->colliders) c->physics_ = nullptr;
        if (e->body != nullptr) e->body->physics_ = nullptr;
    }
}

glm::vec3 PhysicsWorld::Gravity() const { return impl_->settings.gravity; }
void PhysicsWorld::SetGravity(const glm::vec3& gravity) { impl_->settings.gravity = gravity; }
bool PhysicsWorld::QueriesHitTriggers() const { return impl_->settings.queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->settings.queriesHitTriggers = hit; }
const PhysicsSettings& PhysicsWorld::Settings() const { return impl_->settings; }
std::int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("SetLayersCollide: layers are 0..31, got " + std::to_string(layerA) + " and " +
                   std::to_string(layerB));
        return;
    }
    auto set = [&](int row, int column) {
        // The matrix is kept symmetric because LayersCollide reads only the first layer's row:
        // switching off 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
        auto& bits = impl_->layerRows[static_cast<std::size_t>(row)];
        bits = collide ? (bits | (1u << column)) : (bits & ~(1u << column));
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Bullet filters pairs when they form; rebuilding lets existing ones be filtered again.
    for (auto& [id, e] : impl_->entries) impl_->RemoveProxies(*e);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const { return impl_->LayersCollide(layerA, layerB); }

void PhysicsWorld::OnPhysics(World& world, float scaledDt) {
    // Components made before this system was added have not found it; take them in now.
    if (!impl_->adopted) {
        // This runs before the zero-delta return, so components are adopted even while time is
        // frozen. Those already registered are ignored by Register.
        impl_->adopted = true;
        for (Collider* c : world.FindObjectsOfType<Collider>(true)) Register(*c);
        for (Rigidbody* b : world.FindObjectsOfType<Rigidbody>(true)) Register(*b);
    }
    if (scaledDt <= 0.0f) return;
    const double step = impl_->settings.fixedStepSeconds;
    impl_->accumulator += scaledDt;
    // A little slack, so frames of exactly one step never lose one to rounding.
    const double slack = step * 1e-4;
    // With a step of 0.02, an accumulator of 0.05 gives two steps and leaves 0.01 for the next
    // frame.
    int n = static_cast<int>(std::floor((impl_->accumulator + slack) / step));
    impl_->accumulator -= n * step;
    // A step granted by the slack can take slightly more than was there.
    if (impl_->accumulator < 0.0) impl_->accumulator = 0.0;
    // Time beyond the cap is dropped, not carried over: with a cap of 5, a frame worth 12 steps
    // runs 5 and forgets the rest, so a slow frame does not burden the next ones.
    if (n > impl_->settings.maxStepsPerFrame) {
        n = impl_->settings.maxStepsPerFrame;
        impl_->accumulator = 0.0;
    }
    for (int i = 0; i < n; ++i) impl_->Step(static_cast<float>(step));
}

void PhysicsWorld::OnObjectDestroying(SceneObject& object) {
    Impl::Entry* e = impl_->FindEntry(object);
    if (e == nullptr) return;
    // The match reads both colliders' objects, so this must run while they are still alive.
    impl_->triggers.End(
        [&](const TriggerContacts::Contact& c) { return &c.a->GetObject() == &object || &c.b->GetObject() == &object; },
        true);
    // Exit handlers may have touched the entry; look it up again.
    e = impl_->FindEntry(object);
    if (e == nullptr) return;
    for (Collider* c : e->colliders) c->physics_ = nullptr;
    if (e->body != nullptr) e->body->physics_ = nullptr;
    impl_->RemoveProxies(*e);
    impl_->entries.erase(object.Id());
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.physics_ == this) return;
    Impl::Entry& e = impl_->EntryFor(collider.GetObject());
    e.colliders.push_back(&collider);
    collider.physics_ = this;
    // Serials grow with each registration and order the trigger contacts; a collider that
    // registers again gets a new, later one.
    collider.serial_ = impl_->nextSerial++;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.physics_ == this) return;
    Impl::Entry& e = impl_->EntryFor(body.GetObject());
    if (e.body != nullptr && e.body != &body) {
        // The extra body's physics_ stays unset, so it does not count as registered.
        Log::Warning("'" + body.GetObject().Name() + "' has more than one Rigidbody; only the first is simulated.");
        return;
    }
    e.body = &body;
    body.physics_ = this;
}

void PhysicsWorld::Unregister(Collider& collider, bool deliverExits) {
    impl_->triggers.End([&](const TriggerContacts::Contact& c) { return c.a == &collider || c.b == &collider; },
                        deliverExits);
    collider.physics_ = nullptr;
    Impl::Entry* e = impl_->FindEntry(collider.GetObject());
    if (e == nullptr) return;
    std::erase(e->colliders, &collider);
    impl_->RemoveProxies(*e);  // rebuilt at the next step or query
    impl_->EraseIfEmpty(collider.GetObject());
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    body.physics_ = nullptr;
    Impl::Entry* e = impl_->FindEntry(body.GetObject());
    // A surplus body must not tear down the proxies of the one that is simulated.
    if (e == nullptr || e->body != &body) return;
    impl_->RemoveProxies(*e);
    e->body = nullptr;
    impl_->EraseIfEmpty(body.GetObject());
}

std::optional<glm::vec3> PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    Impl::Entry* e = impl_->FindEntry(body.GetObject());
    // Empty for a kinematic body or one not built yet, since neither has a dynamic proxy.
    if (e == nullptr || e->body != &body || e->dynamicProxy == nullptr) return std::nullopt;
    return ToGlm(e->dynamicProxy->Body()->getLinearVelocity());
}

bool PhysicsWorld::SetBodyVelocity(Rigidbody& body, const glm::vec3& velocity) {
    Impl::Entry* e = impl_->FindEntry(body.GetObject());
    if (e == nullptr || e->body != &body || e->dynamicProxy == nullptr) return false;
    btRigidBody* b = e->dynamicProxy->Body();
    b->setLinearVelocity(ToBt(velocity));
    // A sleeping body would not move with its new velocity until something woke it.
    b->activate(true);
    return true;
}

}  // namespace dp
