/*
 * Turns trigger contacts of the dolphin into level progress: a task object is consumed and then
 * counted with the GameController, while a destination starts the controller's completion routine
 * with no delay.
 */
#include "game/player/PlayerTriggers.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SoundManager.h"

namespace dp::game {

void PlayerTriggers::OnTriggerEnter(SceneObject& other) {
    if (other.CompareTag("Task")) {
        HandleTask(other);
        return;
    }
    if (other.CompareTag("Destination")) {
        GameController* controller = GameController::instance.Get();
        if (controller == nullptr) return;
        StartRoutine(controller->DelayAfterLevelCompletion(0.0f));
    }
}

void PlayerTriggers::HandleTask(SceneObject& task) {
    GameController* controller = GameController::instance.Get();
    if (controller != nullptr && SoundManager::Instance) SoundManager::Instance->PlaySFX(controller->CoinSound);
    SpawnEffect(TaskParticles, task);
    task.SetTag("Untagged");
    if (auto* body = task.GetComponent<Rigidbody>()) {
        // The collider turns solid along with gravity, because a trigger would fall through
        // whatever lies below.
        if (auto* collider = task.GetComponent<Collider>()) collider->isTrigger = false;
        body->useGravity = true;
        if (task.GetTransform().ChildCount() > 0) task.GetTransform().GetChild(0).GetObject().SetActive(false);
    } else {
        task.SetActive(false);
    }
    // Counted last, once the object is already spent; without a controller the pickup is still
    // consumed but not counted.
    if (controller != nullptr) controller->TaskCompleted();
}

void PlayerTriggers::SpawnEffect(const Ref<SceneObject>& effect, const SceneObject& at) {
    if (!effect) return;
    World& world = GetWorld();
    SceneObject& copy = world.Instantiate(*effect, at.GetTransform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Switches on the copy alone, so the template itself can stay inactive in the scene.
    copy.SetActive(true);
    world.Destroy(copy, spawnedEffectSeconds);
}

}  // namespace dp::game
