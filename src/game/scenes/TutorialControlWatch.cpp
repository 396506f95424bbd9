#include "game/scenes/TutorialControlWatch.h"

#include <glm/geometric.hpp>

#include "engine/ui/Joystick.h"
#include "game/gameplay/GameController.h"

namespace dp::game {

void TutorialControlWatch::Update(float /*dt*/) {
    if (!joystick) return;
    const float deflection = glm::length(joystick->RawInput());
    if (deflection >= pushThreshold) {
        pushed_ = true;
        return;
    }
    if (!pushed_ || deflection > 0.1f) return;
    pushed_ = false;
    if (GameController::instance) GameController::instance->OnTutorialEnd(stepIndex);
}

}  // namespace dp::game
