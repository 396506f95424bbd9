#pragma once
// Makes its object's solid colliders a simulated body. A non-kinematic body moves under
// gravity and contacts and writes its pose back to the Transform after every physics
// step; moving the Transform from code teleports it. A kinematic body follows its
// Transform like a plain collider and pushes simulated bodies aside.
// A body without solid colliders still falls, but touches nothing.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace dp {

class PhysicsWorld;

class Rigidbody : public Cloneable<Rigidbody> {
public:
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1.0f;  // must be positive

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // copies the settings, not the registration
    ~Rigidbody() override;

    // World-space linear velocity, units per second. Setting it on a body that is not
    // simulated yet (added this frame, or kinematic) keeps it for when it is.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocityWorld);

    std::string ComponentName() const override { return "Rigidbody"; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    glm::vec3 velocity_{0.0f};         // used while no simulated body exists
};

}  // namespace dp
