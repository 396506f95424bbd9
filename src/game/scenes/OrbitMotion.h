#pragma once
// Moves its object round a vertical circle at a steady rate (scaled time, so a paused
// game holds still), with an optional bob up and down. It either faces along the circle
// (swimmers) or looks at a point (a camera circling a stage).

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace dp::game {

class OrbitMotion : public Cloneable<OrbitMotion> {
public:
    glm::vec3 centre{0.0f};
    float radiusX = 8.0f;
    float radiusZ = 8.0f;
    float height = 0.0f;                 // above the centre
    float degreesPerSecond = 10.0f;      // positive: counter-clockwise seen from above
    float startDegrees = 0.0f;
    float bobAmplitude = 0.0f;           // world units
    float bobPerSecond = 1.0f;           // bobs per second
    bool lookAtCentre = false;           // else face along the circle
    glm::vec3 lookOffset{0.0f};          // added to the centre when looking at it
    float pitchDegrees = 0.0f;           // extra nose-down tilt when facing along the circle

    // Places the object for this many seconds since it started.
    void Place(float seconds);

    std::string ComponentName() const override { return "OrbitMotion"; }

protected:
    void Start() override { Place(0.0f); }
    void Update(float dt) override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace dp::game
