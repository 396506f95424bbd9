#pragma once
// How a mesh's surface looks: colour, main texture with a scrollable offset, light response.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ImageData.h"

namespace dp {

// Opaque draws first with depth writes; Alpha and Additive draw after them, far to near,
// without writing depth.
enum class BlendMode { Opaque, Alpha, Additive };

struct Material {
    glm::vec4 baseColour{1.0f};          // multiplied with texture and vertex colours
    TextureHandle texture;               // none: plain white
    glm::vec2 uvScale{1.0f};             // main texture tiling
    glm::vec2 uvOffset{0.0f};            // main texture offset; scroll it for flowing water
    glm::vec3 emissive{0.0f};            // added after lighting, not fogged away entirely
    float specular = 0.25f;              // strength of the sun highlight
    float shininess = 24.0f;
    bool unlit = false;                  // colour as is: no sun, ambient or highlight
    BlendMode blend = BlendMode::Opaque; // transparency
    bool doubleSided = false;            // thin parts such as nets and fins
};

}  // namespace dp
