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
// A bite takes 0.009 of the health bar per sixtieth of a second of game time, so a shark
// is as dangerous at 30 or 120 frames per second as at 60, and harmless while time stands.
constexpr float kBiteDamagePerSecond = 0.009f * 60.0f;

}  // namespace

void EnemyFollow::Start() { player_ = GetWorld().FindWithTag("Player"); }

void EnemyFollow::SetTarget(SceneObject& newTarget) {
    if (currentTargetIndex_ >= 0 && static_cast<std::size_t>(currentTargetIndex_) < target.size())
        target[static_cast<std::size_t>(currentTargetIndex_)] = &newTarget;
}

void EnemyFollow::Update(float dt) {
    GameController* controller = GameController::instance.Get();
    // Without game time (a menu is up) nothing moves, bites or passes a waypoint.
    if (controller == nullptr || !controller->isInstructionDone || target.empty() || dt <= 0.0f) return;
    const glm::vec3 own = GetTransform().Position();
    const bool predator = GetObject().CompareTag("Danger");
    if (predator && controller->OutcomeBegun()) {
        // The level is decided: predators leave the dolphin alone for the celebration.
        if (auto* animator = GetObject().GetComponent<Animator>(); animator != nullptr && animator->IsInState(kBite))
            animator->CrossFade(kSwim, 0.0f, 0);
        return;
    }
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
    ++currentTargetIndex_;
    if (static_cast<std::size_t>(currentTargetIndex_) < target.size()) return;
    if (predator) {
        currentTargetIndex_ = 0;
        return;
    }
    target.clear();
    currentTargetIndex_ = 0;
    if (auto* animator = GetObject().GetComponent<Animator>()) animator->CrossFade(kSwim, 0.0f, 0);
    controller->GameOver();
}

void EnemyFollow::MoveTowards(const glm::vec3& targetPosition, float dt) {
    auto* animator = GetObject().GetComponent<Animator>();
    const glm::vec3 own = GetTransform().Position();
    GameController* controller = GameController::instance.Get();
    // Once the level is decided a rival swims on to its finish without biting.
    const bool decided = controller != nullptr && controller->OutcomeBegun();
    if (!decided && player_ && glm::distance(own, player_->GetTransform().Position()) <= stoppingDistance) {
        if (animator != nullptr && !animator->IsInState(kBite)) animator->CrossFade(kBite, 0.0f, 0);
        if (dt > 0.0f && controller != nullptr && controller->PlayerTriggersComp)
            controller->PlayerTriggersComp->EnableDamageEffect(kBiteDamagePerSecond * dt);
        return;
    }
    if (GetObject().CompareTag("Danger") && animator != nullptr && !animator->IsInState(kSwim))
        animator->CrossFade(kSwim, 0.0f, 0);
    glm::vec3 direction = targetPosition - own;
    const float length = glm::length(direction);
    direction = length > 0.00001f ? direction / length : glm::vec3(0.0f);
    GetTransform().SetPosition(own + direction * moveSpeed * dt * 0.5f);
    if (length > 0.00001f) {
        const float t = glm::clamp(rotationSpeed * dt, 0.0f, 1.0f);
        GetTransform().SetRotation(Slerp(GetTransform().Rotation(), LookRotation(direction), t));
    }
}

}  // namespace dp::game
