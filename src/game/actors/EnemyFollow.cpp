/*
 * Moves a creature along its waypoints or after the player. Update chooses the destination for the
 * frame, and MoveTowards either takes a step toward it or, with the player close enough, bites
 * instead. The waypoint index advances on a frame of its own, without a step, and the controller
 * is told when a non-predator runs out of route.
 */
#include "game/actors/EnemyFollow.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/PlayerTriggers.h"

namespace dp::game {

namespace {

constexpr const char* kSwim = "SwimForward";
constexpr const char* kBite = "BiteForward";

}  // namespace

void EnemyFollow::Start() { player_ = GetWorld().FindWithTag("Player"); }

// Does nothing once the route is cleared, because index 0 is then already outside the list.
void EnemyFollow::SetTarget(SceneObject& newTarget) {
    if (currentTargetIndex_ >= 0 && static_cast<std::size_t>(currentTargetIndex_) < target.size())
        target[static_cast<std::size_t>(currentTargetIndex_)] = &newTarget;
}

void EnemyFollow::Update(float dt) {
    GameController* controller = GameController::instance.Get();
    // An empty route stops everything, chasing included, and keeps the indexing below valid.
    if (controller == nullptr || !controller->isInstructionDone || target.empty()) return;
    const glm::vec3 own = GetTransform().Position();
    const bool predator = GetObject().CompareTag("Danger");
    // The chase leaves currentTargetIndex_ alone, which is what lets the patrol resume where it
    // broke off.
    if (predator && player_ && glm::distance(own, player_->GetTransform().Position()) <= playerChaseRange) {
        MoveTowards(player_->GetTransform().Position(), dt);
        return;
    }
    // A waypoint that has been removed counts as reached, so the route goes on.
    if (SceneObject* waypoint = target[static_cast<std::size_t>(currentTargetIndex_)].Get();
        waypoint != nullptr && glm::distance(waypoint->GetTransform().Position(), own) > stoppingDistance) {
        MoveTowards(waypoint->GetTransform().Position(), dt);
        return;
    }
    // With three waypoints, reaching index 2 makes this 3: a predator returns to 0, any other
    // creature finishes.
    ++currentTargetIndex_;
    if (static_cast<std::size_t>(currentTargetIndex_) < target.size()) return;
    if (predator) {
        currentTargetIndex_ = 0;
        return;
    }
    // Clearing the route makes the check at the top of Update end later frames, so GameOver is
    // called once.
    target.clear();
    currentTargetIndex_ = 0;
    if (auto* animator = GetObject().GetComponent<Animator>()) animator->CrossFade(kSwim, 0.0f, 0);
    controller->GameOver();
}

void EnemyFollow::MoveTowards(const glm::vec3& targetPosition, float dt) {
    auto* animator = GetObject().GetComponent<Animator>();
    const glm::vec3 own = GetTransform().Position();
    // The test uses the player's distance, not targetPosition, so a creature merely passing on its
    // route bites too.
    if (player_ && glm::distance(own, player_->GetTransform().Position()) <= stoppingDistance) {
        // Fading only from another state lets the bite play on instead of restarting every frame.
        if (animator != nullptr && !animator->IsInState(kBite)) animator->CrossFade(kBite, 0.0f, 0);
        if (GameController* controller = GameController::instance.Get(); controller && controller->PlayerTriggersComp)
            controller->PlayerTriggersComp->EnableDamageEffect();
        return;
    }
    if (GetObject().CompareTag("Danger") && animator != nullptr && !animator->IsInState(kSwim))
        animator->CrossFade(kSwim, 0.0f, 0);
    glm::vec3 direction = targetPosition - own;
    const float length = glm::length(direction);
    // Dividing by a zero length would put NaN into the position.
    direction = length > 0.00001f ? direction / length : glm::vec3(0.0f);
    // At moveSpeed 3 and dt 0.02 the step is 3 * 0.02 * 0.5 = 0.03 units.
    GetTransform().SetPosition(own + direction * moveSpeed * dt * 0.5f);
    if (length > 0.00001f) {
        // The clamp stops a long frame from overshooting: 5 * 0.3 = 1.5 becomes 1, a complete
        // turn.
        const float t = glm::clamp(rotationSpeed * dt, 0.0f, 1.0f);
        GetTransform().SetRotation(Slerp(GetTransform().Rotation(), LookRotation(direction), t));
    }
}

}  // namespace dp::game
