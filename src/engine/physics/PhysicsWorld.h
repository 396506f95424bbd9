#pragma once
// The physics world, on Bullet. Add it once, before building scenes:
//   world.AddSystem<PhysicsWorld>(settings);
// It owns every Bullet object; colliders and rigid bodies register themselves when their
// object is first active and are found again through World::GetSystem<PhysicsWorld>().
//
// Each frame (step 2) the scaled delta is added to an accumulator and fixed steps of
// `fixedStepSeconds` run while it lasts (at most `maxStepsPerFrame`), so a time scale of
// 0 freezes every body. Each step:
//   1 colliders that appeared, vanished (deactivated, disabled, destroyed) or changed
//     shape, trigger flag, layer or scale are rebuilt; the others follow their Transform;
//   2 simulated bodies move (gravity is integrated exactly, so a ballistic flight ends
//     where the closed-form arc does); their poses are written back to the Transforms;
//   3 overlapping pairs in which at least one collider is a trigger are found; pairs that
//     ended get OnTriggerExit, then pairs that began get OnTriggerEnter, on both objects,
//     in registration order.
// A destroyed object's contacts end when it is destroyed (OnTriggerExit on both sides);
// a deactivated object's contacts end at the next step (the core delivers the exit to
// the side that is still active).
//
// Queries see every collider where its Transform is at the moment of the query. Whether
// they hit trigger colliders is a setting (off by default). A query does not report
// colliders that already overlap its start.
//
// Inside, the body sync, the trigger contacts and the queries each have a file of their
// own (PhysicsWorldImpl.h says which).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsHit.h"
#include "engine/physics/PhysicsSettings.h"

namespace dp {

class Collider;
class Rigidbody;
class SceneObject;
class World;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);
    const PhysicsSettings& Settings() const;

    // Layer collision matrix (all pairs collide by default). Layers that do not collide
    // neither push each other nor report trigger contacts. Queries use their own mask.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // Sweeps a sphere from `origin` along `direction` (need not be unit) for `distance`
    // against colliders on the layers of `layerMask`; the nearest hit, or nothing.
    std::optional<PhysicsHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float distance, std::uint32_t layerMask = kAllLayers);
    std::optional<PhysicsHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance,
                                      std::uint32_t layerMask = kAllLayers);
    // Colliders touching the sphere, in registration order; pointers valid for this frame.
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                         std::uint32_t layerMask = kAllLayers);

    std::int64_t StepCount() const;  // fixed steps run so far

    SystemPhase Phase() const override { return SystemPhase::Physics; }
    void OnPhysics(World& world, float scaledDt) override;
    void OnObjectDestroying(SceneObject& object) override;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Register(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Collider& collider, bool deliverExits);
    void Unregister(Rigidbody& body);
    std::optional<glm::vec3> BodyVelocity(const Rigidbody& body) const;
    bool SetBodyVelocity(Rigidbody& body, const glm::vec3& velocity);

    std::unique_ptr<Impl> impl_;
};

}  // namespace dp
