/*
 * Turns the object about one local axis each frame; rotateAngle 90, speed 2 and dt 0.02 give 3.6
 * degrees.
 */
#include "game/actors/Rotator.h"

#include "engine/core/Transform.h"

namespace dp::game {

void Rotator::Update(float dt) {
    const float a = rotateAngle * dt * speed;
    if (angle == Angles::x)
        GetTransform().RotateLocal({a, 0.0f, 0.0f});
    else if (angle == Angles::y)
        GetTransform().RotateLocal({0.0f, a, 0.0f});
    else
        GetTransform().RotateLocal({0.0f, 0.0f, a});
}

}  // namespace dp::game
