#include "game/scenes/CelebrationShot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/art/Park.h"
#include "game/gameplay/GameController.h"
#include "game/player/DolphinMovement.h"
#include "game/scenes/LevelDressing.h"

namespace dp::game {

namespace {

SceneObject* PlayerDolphin() {
    const GameController* gc = GameController::instance.Get();
    return gc != nullptr ? gc->Player.Get() : nullptr;
}

constexpr float kUnderWaterBelow = -1.0f;  // a dolphin deeper than this finished under water

}  // namespace

void CelebrationShot::OnEnable() {
    SceneObject* dolphin = PlayerDolphin();
    SceneObject* shot = camera.Get();
    if (dolphin == nullptr || shot == nullptr) return;
    const glm::vec3 at = dolphin->GetTransform().Position();
    glm::vec3 open{-at.x, 0.0f, -at.z};  // toward the middle of the pool
    if (glm::length(open) < 2.0f) open = {0.0f, 0.0f, -1.0f};
    open = glm::normalize(open);
    auto eyeToward = [&](glm::vec3 direction) {
        glm::vec3 eye = at + direction * distance;
        eye.x = std::clamp(eye.x, -kPoolHalfWidth + 1.0f, kPoolHalfWidth - 1.0f);
        eye.z = std::clamp(eye.z, -kPoolHalfLength + 1.0f, kPoolHalfLength - 1.0f);
        eye.y = at.y < kUnderWaterBelow ? at.y + heightBelow : std::max(at.y, 0.0f) + heightAbove;
        return eye;
    };
    // From the dolphin's own lane: a lane rope's net between them would fill the shot, so
    // the camera turns round toward open water on the dolphin's side of every rope.
    PhysicsWorld* physics = GetWorld().GetSystem<PhysicsWorld>();
    auto acrossARope = [&](glm::vec3 eye) {
        const glm::vec3 line = eye - at;
        return physics != nullptr && glm::length(line) > 1e-3f &&
               physics->Raycast(at, line, glm::length(line), 1u << kLaneRopeLayer).has_value();
    };
    glm::vec3 eye = eyeToward(open);
    for (const float turn : {45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f}) {
        if (!acrossARope(eye)) break;
        const float r = glm::radians(turn);
        eye = eyeToward({open.x * std::cos(r) + open.z * std::sin(r), 0.0f, -open.x * std::sin(r) + open.z * std::cos(r)});
    }
    if (acrossARope(eye)) eye = eyeToward(open);
    shot->GetTransform().SetPosition(eye);
    Aim();
}

void CelebrationShot::LateUpdate(float /*dt*/) {
    if (SceneObject* dolphin = PlayerDolphin()) {
        // Leap after leap until the completion menu.
        if (auto* move = dolphin->GetComponent<DolphinMovement>(); move != nullptr && !move->IsJumping()) move->Jump();
    }
    Aim();
}

void CelebrationShot::Aim() {
    SceneObject* dolphin = PlayerDolphin();
    SceneObject* shot = camera.Get();
    if (dolphin == nullptr || shot == nullptr) return;
    Transform& t = shot->GetTransform();
    const glm::vec3 look = dolphin->GetTransform().Position() + glm::vec3(0.0f, 0.8f, 0.0f) - t.Position();
    if (glm::dot(look, look) > 1e-6f) t.SetRotation(LookRotation(look));
}

}  // namespace dp::game
