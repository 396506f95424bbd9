#pragma once
// Vector helpers in the scene's axes (left-handed, +y up, +z forward, +x right).
// Angles are degrees. Functions that normalise treat lengths of 1e-5 or less as zero.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dp {

float Distance(const glm::vec3& a, const glm::vec3& b);

// Unit vector along v, or (0, 0, 0) when v is too short to have a direction.
glm::vec3 NormalizeOrZero(const glm::vec3& v);
glm::vec2 NormalizeOrZero(const glm::vec2& v);

// v with its length limited to maxLength; the direction is kept.
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength);

// v without its component along planeNormal (any length); v itself when the normal is zero.
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);

// Steps current toward target by at most maxDistance and never past it.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);

// Unsigned angle between two directions, 0..180; 0 when either is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);

// Angle from `from` to `to` signed by the turn's sense about axis: positive when
// dot(axis, cross(from, to)) > 0. About +y, turning +z toward +x is positive.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Heading of a direction in the horizontal plane: 0 toward +z, 90 toward +x, in -180..180.
float HeadingDegrees(const glm::vec3& direction);

// How much a placement stretches its longest axis: what a bounding sphere's radius scales by.
float LargestAxisScale(const glm::mat4& transform);

}  // namespace dp
