#pragma once
// The pool's and the sea's water: a rectangle at a height, displaced by moving waves, with
// a scrolling texture, seen from above or from below.

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ImageData.h"

namespace dp {

struct WaterSurface {
    bool enabled = false;
    float height = 0.0f;                  // world y of the calm surface
    glm::vec2 centre{0.0f};               // world x, z of the rectangle's centre
    glm::vec2 size{200.0f, 200.0f};       // extent along x and z
    glm::vec4 shallowColour{0.25f, 0.8f, 0.9f, 0.75f};   // seen looking down
    glm::vec4 deepColour{0.05f, 0.35f, 0.6f, 0.9f};      // seen at grazing angles
    float waveAmplitude = 0.08f;          // world units
    float waveLength = 6.0f;              // of the longest wave, world units
    float waveSpeed = 1.0f;               // world units per second
    TextureHandle texture;                // tiled detail (caustics, ripples)
    glm::vec2 textureScale{0.1f};         // texture repeats per world unit
    glm::vec2 textureOffset{0.0f};        // scrolled by the scene over time
    float timeSeconds = 0.0f;             // drives the waves
};

// One sine wave of the surface: offset = amplitude * sin(dot(direction, xz) * number - angularSpeed * t).
struct Wave {
    glm::vec2 direction{1.0f, 0.0f};   // unit
    float amplitude = 0.0f;
    float number = 1.0f;               // 2 pi / wavelength
    float angularSpeed = 0.0f;         // number * speed
};
inline constexpr int kWaveCount = 3;

// The waves the renderer sums for a surface: one long wave and two shorter cross waves.
std::array<Wave, kWaveCount> WavesOf(const WaterSurface& water);

// The displaced surface height at a world x, z: the same wave sum the renderer draws, so
// floating things can ride on it.
float WaveHeightAt(const WaterSurface& water, const glm::vec2& worldXZ);

// The look when the camera is under the surface: everything tinted and fogged densely.
struct UnderwaterView {
    bool active = false;
    glm::vec3 tint{0.45f, 0.8f, 0.85f};     // multiplied with every lit colour
    glm::vec3 fogColour{0.1f, 0.38f, 0.45f};
    float fogDensity = 0.06f;               // exponential fog per world unit
};

}  // namespace dp
