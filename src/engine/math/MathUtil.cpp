/*
 * Blends, steps and wraps floats, with the angle helpers built on the plain ones. Repeat feeds
 * ShortestAngle, whose signed turn LerpAngle and MoveTowardsAngle add to the start angle, so their
 * results can leave 0..360. No state is kept between calls.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace dp {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::vec4 LerpUnclamped(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero below. Reversed ends work: InverseLerp(10, 0, 2.5) is -7.5 /
    // -10 = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    float delta = target - current;
    if (std::abs(delta) <= maxDelta) return target;
    return current + std::copysign(maxDelta, delta);
}

bool Approximately(float a, float b) {
    float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b) <= std::max(1e-6f * scale, 1e-6f);
}

float Repeat(float t, float length) {
    // floor rounds down, so negatives wrap upward: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // absorbs rounding, and a tiny negative t can return length itself.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float ShortestAngle(float fromDegrees, float toDegrees) {
    float r = Repeat(toDegrees - fromDegrees, 360.0f);
    // From 10 to 350 the wrapped 340 becomes -20; exactly 180 stays positive.
    if (r > 180.0f) r -= 360.0f;
    return r;
}

float LerpAngle(float fromDegrees, float toDegrees, float t) {
    return fromDegrees + ShortestAngle(fromDegrees, toDegrees) * Clamp01(t);
}

float MoveTowardsAngle(float currentDegrees, float targetDegrees, float maxDeltaDegrees) {
    float delta = ShortestAngle(currentDegrees, targetDegrees);
    // Aim at the unwrapped target so the result never jumps by 360.
    return MoveTowards(currentDegrees, currentDegrees + delta, maxDeltaDegrees);
}

}  // namespace dp
