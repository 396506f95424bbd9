/*
 * Measures, limits and projects vectors, testing for short or zero lengths before dividing so that
 * a zero vector gives a defined result instead of NaN. SignedAngle takes its size from Angle and
 * adds only the sign.
 */
#include "engine/math/VectorUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace dp {
namespace {

constexpr float kMinLength = 1e-5f;

}  // namespace

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(b - a); }

glm::vec3 NormalizeOrZero(const glm::vec3& v) {
    float length = glm::length(v);
    return length > kMinLength ? v / length : glm::vec3(0.0f);
}

glm::vec2 NormalizeOrZero(const glm::vec2& v) {
    float length = glm::length(v);
    return length > kMinLength ? v / length : glm::vec2(0.0f);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    float squared = glm::dot(v, v);
    if (squared <= maxLength * maxLength) return v;
    // squared is above zero here, even for maxLength 0. Length 5 limited to 2 scales by 0.4.
    return v * (maxLength / std::sqrt(squared));
}

glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength) {
    float squared = glm::dot(v, v);
    if (squared <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(squared));
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    float normalSquared = glm::dot(planeNormal, planeNormal);
    if (normalSquared < kMinLength * kMinLength) return v;
    // Dividing by the squared length lets the normal have another length than 1: (3, 4, 0) with
    // normal (0, 2, 0) loses 8 / 4 = 2 normals and leaves (3, 0, 0).
    return v - planeNormal * (glm::dot(v, planeNormal) / normalSquared);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    glm::vec3 delta = target - current;
    float distance = glm::length(delta);
    // The zero test matters for a negative maxDistance, where the division below would be by zero.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta * (maxDistance / distance);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    float cosine = std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float unsignedAngle = Angle(from, to);
    // Parallel and opposite directions have a zero cross product, so they stay at 0 or 180.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

float HeadingDegrees(const glm::vec3& direction) {
    // x goes first to measure from +z: (1, 0, 0) gives 90. The y part is ignored.
    return glm::degrees(std::atan2(direction.x, direction.z));
}

float LargestAxisScale(const glm::mat4& transform) {
    // The first three columns are the images of the local axes; the translation column is left
    // out.
    return std::max({glm::length(glm::vec3(transform[0])), glm::length(glm::vec3(transform[1])),
                     glm::length(glm::vec3(transform[2]))});
}

}  // namespace dp
