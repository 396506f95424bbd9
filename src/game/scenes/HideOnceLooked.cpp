/*
 * Deactivates its own object once the camera's last manual rotation time differs from the value
 * read on the first update.
 */
#include "game/scenes/HideOnceLooked.h"

#include "engine/core/SceneObject.h"

namespace dp::game {

void HideOnceLooked::Update(float /*dt*/) {
    const CameraAutoAlign* camera = align.Get();
    if (camera == nullptr) return;
    const float last = camera->LastManualRotationTime();
    if (!seen_) {
        seen_ = last;
        return;
    }
    if (last != *seen_) GetObject().SetActive(false);
}

}  // namespace dp::game
