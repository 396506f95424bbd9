/*
 * Moves a value one frame toward its target like a damped spring. Each form gets its factors from
 * DampingFor, limits the gap it acts on, integrates, then stops on the real target if the step
 * went past. The vec2 and vec3 forms share one template, while the angle form unwraps its target
 * and calls the float one.
 */
#include "engine/math/SmoothDamp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/MathUtil.h"

namespace dp {
namespace {

struct Damping {
    float omega;
    float decay;  // e in the formula: the implicit integrator's per-step factor
    // The smooth time after its lower limit, so the distance cap agrees with omega.
    float limitedSmoothTime;
};

Damping DampingFor(float smoothTimeSeconds, float deltaTimeSeconds) {
    // Keeps omega finite for a zero or negative smooth time; the largest omega is 2 / 0.0001 =
    // 20000.
    float s = std::max(0.0001f, smoothTimeSeconds);
    float omega = 2.0f / s;
    float x = omega * deltaTimeSeconds;
    // Approximates exp(-x). For x >= 0 the divisor is at least 1, so a long frame damps harder
    // instead of blowing up.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    return {omega, decay, s};
}

template <typename Vec>
Vec SmoothDampVector(const Vec& current, const Vec& target, Vec& velocity, float smoothTimeSeconds,
                     float deltaTimeSeconds, float maxSpeed) {
    // Time stands still (paused or a zero-length frame): nothing moves, nothing decays.
    if (deltaTimeSeconds <= 0.0f) return current;
    Damping d = DampingFor(smoothTimeSeconds, deltaTimeSeconds);

    Vec change = current - target;
    float maxChange = maxSpeed * d.limitedSmoothTime;
    float changeSquared = glm::dot(change, change);
    // Comparing squares leaves the root for when the limit applies, and changeSquared is then
    // above zero. An infinite maxSpeed never gets here.
    if (changeSquared > maxChange * maxChange) change *= maxChange / std::sqrt(changeSquared);
    // The spring pulls toward this nearer point, but the passing test below uses the real target.
    Vec limitedTarget = current - change;

    Vec temp = (velocity + d.omega * change) * deltaTimeSeconds;
    velocity = (velocity - d.omega * temp) * d.decay;
    Vec out = limitedTarget + (change + temp) * d.decay;

    // Positive when out lies beyond target as seen from current. Starting or landing exactly on
    // the target gives zero and keeps the velocity.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vec(0.0f);
    }
    return out;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTimeSeconds, float deltaTimeSeconds,
                 float maxSpeed) {
    if (deltaTimeSeconds <= 0.0f) return current;
    Damping d = DampingFor(smoothTimeSeconds, deltaTimeSeconds);

    float maxChange = maxSpeed * d.limitedSmoothTime;
    // maxSpeed must not be negative, since std::clamp needs its lower bound first.
    float change = std::clamp(current - target, -maxChange, maxChange);
    float limitedTarget = current - change;

    // Uses the old velocity, so it must precede the update. From 0 to 10 at rest, smooth time 0.2
    // and dt 0.1: omega 10, decay 0.368, temp -10, new velocity 36.8, out 10 - 20 * 0.368 = 2.63.
    float temp = (velocity + d.omega * change) * deltaTimeSeconds;
    velocity = (velocity - d.omega * temp) * d.decay;
    float out = limitedTarget + (change + temp) * d.decay;

    // Landing on the far side of the target would oscillate; stop on it instead.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                     float smoothTimeSeconds, float deltaTimeSeconds, float maxSpeed) {
    return SmoothDampVector(current, target, velocity, smoothTimeSeconds, deltaTimeSeconds, maxSpeed);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTimeSeconds, float deltaTimeSeconds, float maxSpeed) {
    return SmoothDampVector(current, target, velocity, smoothTimeSeconds, deltaTimeSeconds, maxSpeed);
}

float SmoothDampAngle(float currentDegrees, float targetDegrees, float& velocity, float smoothTimeSeconds,
                      float deltaTimeSeconds, float maxSpeed) {
    // Recomputed on each call, so an unwrapped result can be passed back in: 365 toward 10 aims at
    // 370.
    float nearestTarget = currentDegrees + ShortestAngle(currentDegrees, targetDegrees);
    return SmoothDamp(currentDegrees, nearestTarget, velocity, smoothTimeSeconds, deltaTimeSeconds, maxSpeed);
}

}  // namespace dp
