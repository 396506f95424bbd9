#pragma once
// Scalar and angle helpers shared by gameplay code. Angles are in degrees throughout.
// Lerp clamps its factor; LerpUnclamped does not. Colours are vec4 lerped per channel.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace dp {

float Clamp01(float value);                                  // limits to 0..1

float Lerp(float a, float b, float t);                       // a + (b - a) * Clamp01(t)
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);  // colours, per channel

float LerpUnclamped(float a, float b, float t);              // a + (b - a) * t, any t
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec4 LerpUnclamped(const glm::vec4& a, const glm::vec4& b, float t);

// Where value lies between a and b as a factor in 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Steps current toward target by at most maxDelta and never past it.
float MoveTowards(float current, float target, float maxDelta);

// True when a and b differ by at most 1e-6 relative to the larger magnitude,
// or by at most 1e-6 absolute near zero.
bool Approximately(float a, float b);

// Wraps t into 0..length (length > 0), like a modulo that is never negative.
float Repeat(float t, float length);

// Signed shortest angle from fromDegrees to toDegrees, in (-180, 180]:
// r = Repeat(to - from, 360), minus 360 when r > 180.
float ShortestAngle(float fromDegrees, float toDegrees);
inline float DeltaAngle(float fromDegrees, float toDegrees) { return ShortestAngle(fromDegrees, toDegrees); }

// Moves fromDegrees along the shortest way toward toDegrees by Clamp01(t) of that angle.
// The result is not wrapped: LerpAngle(350, 10, 0.5) is 360.
float LerpAngle(float fromDegrees, float toDegrees, float t);

// MoveTowards along the shortest way; lands exactly on toDegrees (unwrapped) when close.
float MoveTowardsAngle(float currentDegrees, float targetDegrees, float maxDeltaDegrees);

}  // namespace dp
