/*
 * Handles a tagged ball entering the trigger, ending with the ball's deactivation and the report
 * to the controller. Effect, animator and controller may each be absent, and the other steps still
 * run; the sound needs the animator, the controller and the SoundManager.
 */
#include "game/actors/Destroy.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SoundManager.h"

namespace dp::game {

void Destroy::OnTriggerEnter(SceneObject& other) {
    if (!other.CompareTag("Football")) return;
    GameController* controller = GameController::instance.Get();
    if (DestroyParticle) {
        SceneObject& copy = GetWorld().Instantiate(*DestroyParticle, other.GetTransform().Position(),
                                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Activated explicitly, so the effect also shows when its template is kept inactive.
        copy.SetActive(true);
    }
    if (Pins_AnimationController) {
        if (controller != nullptr && SoundManager::Instance) SoundManager::Instance->PlaySFX(controller->BowlingSound);
        Pins_AnimationController->SetTrigger("Fall");
    }
    other.SetActive(false);
    if (controller != nullptr) controller->TaskCompleted();
}

}  // namespace dp::game
