#pragma once
// The camera a frame is seen through, in the scene's left-handed axes (+x right, +y up,
// +z forward): with the identity rotation it looks down +z with +y up on screen.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace dp {

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFovDegrees = 60.0f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;

    // World to view space; view space keeps the scene's axes (+z is straight ahead).
    glm::mat4 ViewMatrix() const;
    // View to clip space, depth -1..1 from near to far; aspect = width / height.
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
};

// Where a world point lands on a screen of the given pixel size: x from the left edge,
// y from the top edge, z the view-space distance along the forward axis. Empty when the
// point is at or behind the camera (the HUD overlay then points to the screen edge).
std::optional<glm::vec3> WorldToScreen(const CameraView& camera, const glm::vec3& world, int width, int height);

}  // namespace dp
