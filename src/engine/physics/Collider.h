#pragma once
// Base of the collider components. A collider is present in the physics world while its
// object is active in the hierarchy and the component is enabled; its layer is the
// object's layer (SceneObject::Layer). Changes to the public fields take effect at the
// next physics step or query.
//
// A trigger collider does not block or push anything; the physics world reports when it
// starts and stops touching other colliders (OnTriggerEnter / OnTriggerExit on both
// objects).

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace dp {

class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 centre{0.0f};  // object-local offset of the shape

    Collider() = default;
    Collider(const Collider& other);  // copies the settings, not the registration
    ~Collider() override;

    virtual ColliderShape Shape() const = 0;
    // Order of registration; fixes the order contacts are reported in.
    std::uint64_t Serial() const { return serial_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    std::uint64_t serial_ = 0;
};

}  // namespace dp
