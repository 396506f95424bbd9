#pragma once
// Particle billboards: camera-facing quads. Effects (splash, bubbles, fireworks) simulate
// their particles and hand the renderer one batch per sprite texture.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ImageData.h"
#include "engine/render/Material.h"

namespace dp {

struct Particle {
    glm::vec3 position{0.0f};     // world centre
    float size = 1.0f;            // world width and height
    glm::vec4 colour{1.0f};       // multiplied with the sprite
    float rotationDegrees = 0.0f; // about the view axis
};

struct ParticleBatch {
    TextureHandle texture;                 // the sprite; none draws plain squares
    BlendMode blend = BlendMode::Additive; // Opaque is drawn as Alpha
    std::vector<Particle> particles;
};

}  // namespace dp
