#pragma once
// Scene lighting and fog in world space.

#include <glm/vec3.hpp>

namespace dp {

struct DirectionalLight {
    glm::vec3 direction{0.3f, -0.8f, 0.5f};   // the way the light travels (any length)
    glm::vec3 colour{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
};

struct PointLight {
    glm::vec3 position{0.0f};
    glm::vec3 colour{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;   // no light at or beyond this distance
};

// Linear fog by distance from the camera: none before start, full colour from end on.
struct Fog {
    bool enabled = false;
    glm::vec3 colour{0.7f, 0.85f, 0.95f};
    float startDistance = 40.0f;
    float endDistance = 200.0f;
};

}  // namespace dp
