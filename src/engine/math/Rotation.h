#pragma once
// Rotations in the scene's axes: left-handed, +y up, +z forward, +x right. Angles in degrees.
//
// Euler (x, y, z) means: roll by z about the world z axis, then pitch by x about the world
// x axis, then yaw by y about the world y axis, i.e. q = qy * qx * qz. Positive x tilts the
// forward axis down, heading (y) 0 faces +z and 90 faces +x, positive z rolls +x toward +y.
// Reading Euler angles back gives each in 0..360.
//
// glm's own lookAt/perspective helpers assume a right-handed view space; nothing here uses
// them. The quaternion maths is handedness-free: a +90 turn about +y maps +z to +x, and a
// positive turn about +x maps +z toward -y, which is exactly the convention above.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dp {

glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& rotation);  // each component in 0..360

// Turn by `degrees` about `axis` (any length); identity when the axis is zero.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

// The shortest turn that takes direction `from` onto direction `to`. Opposite directions
// turn 180 about the axis perpendicular to them that is closest to +y.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// The rotation whose forward axis is `forward` and whose up axis is as close to `up` as
// possible. A zero forward gives the identity; a forward parallel to up gives the plain
// pitch up or down from heading 0 (the shortest turn from +z onto forward).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// 2 * acos(min(|dot|, 1)) in degrees over the four-component dot; 0 when min(|dot|, 1) > 0.999999.
float Angle(const glm::quat& a, const glm::quat& b);

// Component-wise lerp along the shorter way, then normalised; t clamped to 0..1.
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);

// Constant angular rate along the shorter way; t clamped to 0..1.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// Turns from toward to by at most maxDegrees, landing exactly on `to` when it is closer.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// The rotation's own axes in world space: q * (0,0,1), q * (1,0,0), q * (0,1,0).
glm::vec3 Forward(const glm::quat& rotation);
glm::vec3 Right(const glm::quat& rotation);
glm::vec3 Up(const glm::quat& rotation);

}  // namespace dp
