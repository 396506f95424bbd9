/*
 * Snapshots a camera's transform and lens into a CameraView, and picks the main camera by tag.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"

namespace dp {

CameraView Camera::View() const {
    CameraView view;
    const Transform& t = GetTransform();
    view.position = t.Position();
    view.rotation = t.Rotation();
    view.verticalFovDegrees = fieldOfViewDegrees;
    view.nearPlane = nearClipPlane;
    view.farPlane = farClipPlane;
    return view;
}

Camera* Camera::Main(const World& world) {
    Camera* last = nullptr;
    for (Camera* camera : world.FindObjectsOfType<Camera>()) {
        if (!camera->Enabled()) continue;
        if (camera->GetObject().CompareTag(kMainCameraTag)) return camera;
        // Overwritten on each pass, so without a tagged camera the last enabled one wins.
        last = camera;
    }
    return last;
}

}  // namespace dp
