#include "game/actors/EnemyFollow.h"

#include <algorithm>
#include <cmath>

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

// Does nothing once the route is cleared, because index 0 is then already outside the list.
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
    // Beaten, a rival swims the rest of its route but finishes beside the gate, not in it,
    // where the winner is.
    if (!predator && controller->OutcomeBegun()) {
        if (!restPoint_) {
            restPoint_ = RestBesideTheFinish();
            if (auto* animator = GetObject().GetComponent<Animator>(); animator != nullptr && animator->IsInState(kBite))
                animator->CrossFade(kSwim, 0.0f, 0);
        }
        if (static_cast<std::size_t>(currentTargetIndex_) + 1 >= target.size()) {
            if (glm::distance(*restPoint_, own) > stoppingDistance) {
                MoveTowards(*restPoint_, dt);
                return;
            }
            target.clear();
            currentTargetIndex_ = 0;
            return;
        }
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
    glm::vec3 step = direction * moveSpeed * dt * 0.5f;
    if (!GetObject().CompareTag("Danger")) {
        // A beaten rival eases off over the last stretch to where it rests.
        if (decided && restPoint_ && targetPosition == *restPoint_)
            step *= std::clamp(length / std::max(easeDistance, 0.001f), 0.2f, 1.0f);
        step = RivalStep(own, step, decided);
    }
    GetTransform().SetPosition(own + step);
    const float stepLength = glm::length(step);
    if (stepLength > 0.00001f) {
        const float t = glm::clamp(rotationSpeed * dt, 0.0f, 1.0f);
        GetTransform().SetRotation(Slerp(GetTransform().Rotation(), LookRotation(step / stepLength), t));
    }
}

// A rival's step with the player's dolphin kept out of its room (measured on the water,
// so a leap does not count as clear). Racing, it swims round the dolphin at its own
// speed; beaten, it closes in ever more slowly as it nears the room's edge and no further.
glm::vec3 EnemyFollow::RivalStep(const glm::vec3& own, const glm::vec3& step, bool decided) const {
    if (!player_) return step;
    glm::vec3 toPlayer = player_->GetTransform().Position() - own;
    toPlayer.y = 0.0f;
    const float distance = glm::length(toPlayer);
    if (!(distance > 0.00001f)) return step;
    const glm::vec3 towards = toPlayer / distance;
    const float closing = glm::dot(step, towards);
    if (closing <= 0.0f) return step;
    if (decided) {
        // Only the closing part is held back: it may still pass round the dolphin's room.
        const float room = std::clamp((distance - keepClear) / std::max(easeDistance, 0.001f), 0.0f, 1.0f);
        return step - towards * (closing * (1.0f - room));
    }
    glm::vec3 next = own + step - player_->GetTransform().Position();
    next.y = 0.0f;
    if (glm::length(next) >= keepClear) return step;
    // Round the dolphin, not through it: along the edge of its room, the way the step leant.
    glm::vec3 round = step - towards * closing;
    round.y = 0.0f;
    if (glm::length(round) < 0.01f * glm::length(step)) round = glm::vec3(towards.z, 0.0f, -towards.x);
    return glm::normalize(round) * glm::length(step) + glm::vec3(0.0f, step.y, 0.0f);
}

// Beside the route's last waypoint, square to the way the route comes in, on the side away
// from the player's dolphin (on a tie, the side away from the park's middle, where the
// celebration camera looks from).
glm::vec3 EnemyFollow::RestBesideTheFinish() const {
    const glm::vec3 finish = target.back() ? target.back()->GetTransform().Position() : GetTransform().Position();
    glm::vec3 before = GetTransform().Position();
    if (target.size() >= 2 && target[target.size() - 2]) before = target[target.size() - 2]->GetTransform().Position();
    glm::vec3 in = finish - before;
    in.y = 0.0f;
    if (glm::length(in) < 0.001f) in = {0.0f, 0.0f, 1.0f};
    in = glm::normalize(in);
    const glm::vec3 side{in.z, 0.0f, -in.x};
    const glm::vec3 a = finish + side * finishAside;
    const glm::vec3 b = finish - side * finishAside;
    auto flat = [](glm::vec3 v) { return glm::length(glm::vec3(v.x, 0.0f, v.z)); };
    if (player_) {
        const glm::vec3 p = player_->GetTransform().Position();
        const float da = flat(a - p);
        const float db = flat(b - p);
        if (std::abs(da - db) > 0.25f) return da > db ? a : b;
    }
    return flat(a) >= flat(b) ? a : b;
}

}  // namespace dp::game
