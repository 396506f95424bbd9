#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace dp {

Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), centre(other.centre) {}

Collider::~Collider() {
    if (physics_ != nullptr) physics_->Unregister(*this, false);
}

void Collider::OnCreate() {
    if (PhysicsWorld* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->Register(*this);
}

// Contacts end here rather than in the destructor, while the object can still take calls.
void Collider::OnDestroy() {
    if (physics_ != nullptr) physics_->Unregister(*this, true);
}

}  // namespace dp
