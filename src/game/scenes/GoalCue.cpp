#include "game/scenes/GoalCue.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Toast.h"

namespace dp::game {

void GoalCue::OnTriggerEnter(SceneObject& other) {
    // The same test as the goal's own: only a ball in play counts.
    if (!other.CompareTag("Football") || !other.ActiveInHierarchy()) return;
    Toast* toast = Toast::Of(GetWorld());
    if (toast == nullptr) return;
    const GameController* controller = GameController::instance.Get();
    toast->Show(message, controller != nullptr ? controller->CoinSound : AudioClipPtr{});
}

}  // namespace dp::game
