#pragma once
// A camera on a scene object: the object's world position and rotation are the eye, the
// fields below the lens and what lies behind everything (sky and fog).
//
// The world's main camera is the active, enabled camera on an object tagged "MainCamera"
// (the first such in creation order); without one, the last active, enabled camera. The
// main camera is the active view: the one the render system draws.

#include <string>

#include "engine/core/Component.h"
#include "engine/render/CameraView.h"
#include "engine/render/Lighting.h"
#include "engine/render/Sky.h"

namespace dp {

class World;

class Camera : public Cloneable<Camera> {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfViewDegrees = 60.0f;  // vertical
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    Sky sky;                           // the clear: a gradient with a sun
    Fog fog;

    // The view from this camera's object as it stands now.
    CameraView View() const;

    // The main camera of `world`, or null when no camera is active and enabled.
    static Camera* Main(const World& world);

    std::string ComponentName() const override { return "Camera"; }
};

}  // namespace dp
