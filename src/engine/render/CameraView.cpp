/*
 * Builds left-handed view and projection matrices from a camera's pose and lens, and chains them
 * to carry a world point to pixel coordinates. Lens values out of range are corrected on use; the
 * stored fields stay as they are.
 */
#include "engine/render/CameraView.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/trigonometric.hpp>

namespace dp {

glm::mat4 CameraView::ViewMatrix() const {
    // Inverse of the camera's placement: undo the translation, then the rotation.
    const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
    glm::mat4 inverseTranslation(1.0f);
    inverseTranslation[3] = glm::vec4(-position, 1.0f);
    return inverseRotation * inverseTranslation;
}

glm::mat4 CameraView::ProjectionMatrix(float aspect) const {
    const float safeAspect = aspect > 0.0f ? aspect : 1.0f;
    const float fov = glm::radians(std::clamp(verticalFovDegrees, 1.0f, 179.0f));
    const float nearZ = std::max(nearPlane, 1e-4f);
    // Keeps far beyond near, or the projection's depth term would divide by zero: near and far
    // both 0.1 give far 0.1001.
    const float farZ = std::max(farPlane, nearZ * 1.001f);
    return glm::perspectiveLH_NO(fov, safeAspect, nearZ, farZ);
}

glm::vec3 CameraView::Forward() const { return glm::normalize(rotation) * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 CameraView::Right() const { return glm::normalize(rotation) * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 CameraView::Up() const { return glm::normalize(rotation) * glm::vec3(0.0f, 1.0f, 0.0f); }

std::optional<glm::vec3> WorldToScreen(const CameraView& camera, const glm::vec3& world, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const glm::vec4 viewPoint = camera.ViewMatrix() * glm::vec4(world, 1.0f);
    // Must come before the divide below: clip.w equals this z.
    if (viewPoint.z <= 1e-6f) return std::nullopt;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::vec4 clip = camera.ProjectionMatrix(aspect) * viewPoint;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // NDC y points up but pixel y down, hence the flipped sign: at height 1080, ndc.y 0.5 lands on
    // 270.
    return glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                     (0.5f - ndc.y * 0.5f) * static_cast<float>(height), viewPoint.z);
}

}  // namespace dp
