#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/math/MathUtil.h"

namespace dp {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kMinLength = 1e-6f;

// Below this cosine of the pitch the yaw and roll axes coincide and only their sum or
// difference is defined. The matrix terms are computed in double from the float quaternion,
// so atan2 stays exact well below float precision; only a practically exact +-90 is folded.
constexpr double kGimbalCosine = 1e-6;

float WrapDegrees360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    return f >= 360.0f ? 0.0f : f;
}

double ToDegrees(double radians) { return radians * 180.0 / kPi; }

glm::quat Normalized(const glm::quat& q) {
    float length = std::sqrt(glm::dot(q, q));
    if (length < kMinLength) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / length;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::quat qx = AngleAxis(degrees.x, glm::vec3(1, 0, 0));
    glm::quat qy = AngleAxis(degrees.y, glm::vec3(0, 1, 0));
    glm::quat qz = AngleAxis(degrees.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // rightmost applies first: z, then x, then y, each about a world axis
}

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    // Work in double on the rotation matrix M = Ry * Rx * Rz:
    //   M02 = sy cx, M22 = cy cx, M12 = -sx, M10 = cx sz, M11 = cx cz.
    double n = std::sqrt(double(rotation.w) * rotation.w + double(rotation.x) * rotation.x +
                         double(rotation.y) * rotation.y + double(rotation.z) * rotation.z);
    if (n < 1e-12) return glm::vec3(0.0f);
    double w = rotation.w / n, x = rotation.x / n, y = rotation.y / n, z = rotation.z / n;

    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m02 = 2.0 * (x * z + w * y);
    double m10 = 2.0 * (x * y + w * z);
    double m11 = 1.0 - 2.0 * (x * x + z * z);
    double m12 = 2.0 * (y * z - w * x);
    double m20 = 2.0 * (x * z - w * y);
    double m22 = 1.0 - 2.0 * (x * x + y * y);

    double cosPitch = std::hypot(m10, m11);
    double pitch = std::atan2(-m12, cosPitch);  // well conditioned even near +-90, unlike asin
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch > kGimbalCosine) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: fold the roll into the yaw and report roll 0.
        yaw = std::atan2(-m20, m00);
    }
    return {WrapDegrees360(ToDegrees(pitch)), WrapDegrees360(ToDegrees(yaw)), WrapDegrees360(ToDegrees(roll))};
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    float length = glm::length(axis);
    if (length < kMinLength) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(glm::radians(degrees), axis / length);
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    float fromLength = glm::length(from);
    float toLength = glm::length(to);
    if (fromLength < kMinLength || toLength < kMinLength) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 a = from / fromLength;
    glm::vec3 b = to / toLength;
    float cosine = glm::dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        // Half a turn: any axis perpendicular to a works; prefer world up so that turning
        // a horizontal direction around keeps the object upright.
        glm::vec3 axis = std::abs(a.y) < 0.999f ? glm::vec3(0, 1, 0) - a * a.y : glm::cross(a, glm::vec3(1, 0, 0));
        return AngleAxis(180.0f, axis);
    }
    glm::vec3 c = glm::cross(a, b);
    return Normalized(glm::quat(1.0f + cosine, c.x, c.y, c.z));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float length = glm::length(forward);
    if (length < kMinLength) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);  // +y x +z = +x: right of a forward-facing object
    float rightLength = glm::length(right);
    if (rightLength < kMinLength) return FromToRotation(glm::vec3(0, 0, 1), f);
    right /= rightLength;
    glm::vec3 trueUp = glm::cross(f, right);
    glm::mat3 basis(right, trueUp, f);  // columns are the images of +x, +y, +z
    return Normalized(glm::quat_cast(basis));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    if (d > 0.999999f) return 0.0f;
    return static_cast<float>(ToDegrees(2.0 * std::acos(double(d))));
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    glm::quat mixed(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                    a.z + (target.z - a.z) * t);
    return Normalized(mixed);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    float cosine = glm::dot(a, b);
    glm::quat target = b;
    if (cosine < 0.0f) {
        target = -b;
        cosine = -cosine;
    }
    // Nearly the same rotation: sin(theta) is too small to divide by, and nlerp is exact enough.
    if (cosine > 0.9995f) return Nlerp(a, target, t);
    float theta = std::acos(cosine);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalized(glm::quat(wa * a.w + wb * target.w, wa * a.x + wb * target.x, wa * a.y + wb * target.y,
                                wa * a.z + wb * target.z));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    return Slerp(from, to, maxDegrees / angle);
}

glm::vec3 Forward(const glm::quat& rotation) { return rotation * glm::vec3(0, 0, 1); }
glm::vec3 Right(const glm::quat& rotation) { return rotation * glm::vec3(1, 0, 0); }
glm::vec3 Up(const glm::quat& rotation) { return rotation * glm::vec3(0, 1, 0); }

}  // namespace dp
