/*
 * Forwards velocity reads and writes to the physics world while registered, and falls back on a
 * stored copy otherwise.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace dp {

// physics_ keeps its null default, so the copy has to register through its own OnCreate.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable<Rigidbody>(other),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      mass(other.mass),
      velocity_(other.velocity_) {}

Rigidbody::~Rigidbody() {
    if (physics_ != nullptr) physics_->Unregister(*this);
}

void Rigidbody::OnCreate() {
    if (PhysicsWorld* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->Register(*this);
}

void Rigidbody::OnDestroy() {
    if (physics_ != nullptr) physics_->Unregister(*this);
}

glm::vec3 Rigidbody::Velocity() const {
    if (physics_ != nullptr)
        if (auto v = physics_->BodyVelocity(*this)) return *v;
    // Reached when unregistered, or when the world has no velocity to give for this body.
    return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocityWorld) {
    velocity_ = velocityWorld;
    if (physics_ != nullptr) physics_->SetBodyVelocity(*this, velocityWorld);
}

}  // namespace dp
