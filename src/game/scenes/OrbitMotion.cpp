/*
 * Computes the whole pose afresh from the total time at each update, so errors do not build up
 * from frame to frame.
 */
#include "game/scenes/OrbitMotion.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"

namespace dp::game {

void OrbitMotion::Update(float dt) {
    elapsed_ += dt;
    Place(elapsed_);
}

void OrbitMotion::Place(float seconds) {
    // With startDegrees 0 and 10 degrees a second, 9 seconds give 90 degrees, which is centre +
    // (0, height + bob, radiusZ).
    const float a = glm::radians(startDegrees + degreesPerSecond * seconds);
    const float bob = bobAmplitude * std::sin(seconds * bobPerSecond * glm::two_pi<float>());
    const glm::vec3 at = centre + glm::vec3(std::cos(a) * radiusX, height + bob, std::sin(a) * radiusZ);
    Transform& t = GetTransform();
    if (lookAtCentre) {
        t.SetPositionAndRotation(at, LookRotation(centre + lookOffset - at));
        return;
    }
    // The tangent of (cos a, sin a) in the direction of travel.
    const float sign = degreesPerSecond >= 0.0f ? 1.0f : -1.0f;
    // Negative rates flip the tangent so that the object still faces the way it moves.
    const glm::vec3 tangent(-std::sin(a) * radiusX * sign, 0.0f, std::cos(a) * radiusZ * sign);
    const float headingDegrees = glm::degrees(std::atan2(tangent.x, tangent.z));
    t.SetPositionAndRotation(at, QuatFromEuler({pitchDegrees, headingDegrees, 0.0f}));
}

}  // namespace dp::game
