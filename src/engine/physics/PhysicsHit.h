#pragma once
// What a physics query hit, in world space.

#include <glm/vec3.hpp>

namespace dp {

class Collider;
class SceneObject;

struct PhysicsHit {
    glm::vec3 point{0.0f};   // world space
    glm::vec3 normal{0.0f};  // world space, pointing away from the hit surface
    float distance = 0.0f;   // how far the query travelled before touching
    SceneObject* object = nullptr;  // valid for this frame
    Collider* collider = nullptr;   // valid for this frame
};

}  // namespace dp
