#pragma once
// Critically damped smoothing toward a moving target. The caller keeps the velocity
// state between frames and passes the frame's delta time (scaled, for gameplay).
//
//   s' = max(0.0001, smoothTime); w = 2 / s'; x = w * dt; e = 1 / (1 + x + 0.48x^2 + 0.235x^3)
//   change = current - target, limited to +-maxSpeed * s'; target' = current - change
//   temp = (velocity + w * change) * dt; velocity = (velocity - w * temp) * e
//   out = target' + (change + temp) * e
//   if out passes the original target (it was not passed before), out = target, velocity = 0
//
// With dt = 0 (pause) the result is `current` and the velocity state is untouched.
// The vector forms limit the change vector's length and test dot(target - current,
// out - target) > 0 for passing. The angle form smooths toward the nearest equivalent
// of the target angle (current + ShortestAngle), so 350 -> 10 goes up through 360.

#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dp {

inline constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

float SmoothDamp(float current, float target, float& velocity, float smoothTimeSeconds, float deltaTimeSeconds,
                 float maxSpeed = kUnlimitedSpeed);

glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                     float smoothTimeSeconds, float deltaTimeSeconds, float maxSpeed = kUnlimitedSpeed);

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTimeSeconds, float deltaTimeSeconds, float maxSpeed = kUnlimitedSpeed);

// Degrees; velocity in degrees per second. The result is not wrapped into 0..360.
float SmoothDampAngle(float currentDegrees, float targetDegrees, float& velocity, float smoothTimeSeconds,
                      float deltaTimeSeconds, float maxSpeed = kUnlimitedSpeed);

}  // namespace dp
