#pragma once
// Settings of the physics world, fixed when it is added (gravity and the query setting
// can also be changed later on the world).

#include <cstdint>

#include <glm/vec3.hpp>

namespace dp {

// Every layer in a query mask.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedStepSeconds = 0.02f;  // 50 Hz
    // Fixed steps run in one frame at most; time beyond them is dropped, so one long
    // hitch cannot make every later frame slower still.
    int maxStepsPerFrame = 8;
    // Whether queries (SphereCast, Raycast, OverlapSphere) report trigger colliders.
    bool queriesHitTriggers = false;
};

}  // namespace dp
