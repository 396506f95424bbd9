/*
 * Update reduces the joystick or axis reading to one deflection and reports the step when a push
 * is let go, once per push.
 */
#include "game/scenes/TutorialControlWatch.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "game/gameplay/GameController.h"

namespace dp::game {

void TutorialControlWatch::Update(float /*dt*/) {
    float deflection = 0.0f;
    if (joystick) {
        deflection = glm::length(joystick->RawInput());
    } else if (const Input* input = inputAxis.empty() ? nullptr : GetWorld().GetSystem<Input>()) {
        deflection = std::abs(input->GetAxis(inputAxis));
    } else {
        return;
    }
    if (deflection >= pushThreshold) {
        pushed_ = true;
        return;
    }
    // The gap between the two limits absorbs jitter: with pushThreshold 0.5, readings of 0.6, 0.3,
    // 0.05 report once, at 0.05.
    if (!pushed_ || deflection > 0.1f) return;
    pushed_ = false;
    if (GameController::instance) GameController::instance->OnTutorialEnd(stepIndex);
}

}  // namespace dp::game
