#pragma once
// Everything one frame shows, as plain data. The scene layer fills it each frame from its
// cameras, lights, mesh renderers, effects and widgets; a renderer draws it.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/CameraView.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Lighting.h"
#include "engine/render/Particles.h"
#include "engine/render/Sky.h"
#include "engine/render/UiLayer.h"
#include "engine/render/WaterSurface.h"

namespace dp {

struct RenderFrame {
    // Whether a camera looks at the 3D world. Without one (the menus, the loading screen)
    // only the 2D layer is drawn, over black: no sky behind it, no scene picture to scale.
    bool hasCamera = true;
    CameraView camera;
    Sky sky;
    DirectionalLight sun;
    glm::vec3 ambient{0.35f, 0.4f, 0.45f};
    std::vector<PointLight> pointLights;   // the renderer uses the first four
    Fog fog;
    WaterSurface water;
    UnderwaterView underwater;
    std::vector<DrawItem> items;
    std::vector<ParticleBatch> particles;
    UiLayer ui;

    void Clear();   // empties the per-frame lists and keeps camera, sky, lights and settings
};

}  // namespace dp
