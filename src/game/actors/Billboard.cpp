/*
 * Points the object at the camera cached in Start, then adds half a turn about its own y axis.
 */
#include "game/actors/Billboard.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace dp::game {

void Billboard::Start() { mainCamera_ = Camera::Main(GetWorld()); }

void Billboard::LateUpdate(float /*dt*/) {
    // Without a camera the rotation stays as it was.
    if (!mainCamera_) return;
    GetTransform().LookAt(mainCamera_->GetTransform().Position());
    GetTransform().RotateLocal({0.0f, 180.0f, 0.0f});
}

}  // namespace dp::game
