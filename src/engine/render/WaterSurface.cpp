/*
 * Derives a fixed set of sine waves from a surface's length, amplitude and speed settings, then
 * sums them at a point to get the water's height there.
 */
#include "engine/render/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dp {

std::array<Wave, kWaveCount> WavesOf(const WaterSurface& water) {
    // Directions, wavelength and height ratios chosen so the sum never looks periodic
    // over a pool's width.
    struct Shape { float angleDegrees, lengthRatio, amplitudeRatio; };
    constexpr std::array<Shape, kWaveCount> shapes{{{20.0f, 1.0f, 0.6f}, {-55.0f, 0.53f, 0.28f}, {110.0f, 0.31f, 0.12f}}};
    // The floor keeps the division for the wave number finite when the length is zero or negative.
    const float baseLength = std::max(water.waveLength, 0.01f);
    std::array<Wave, kWaveCount> waves{};
    for (int i = 0; i < kWaveCount; ++i) {
        const Shape& shape = shapes[static_cast<std::size_t>(i)];
        const float angle = shape.angleDegrees * std::numbers::pi_v<float> / 180.0f;
        Wave& wave = waves[static_cast<std::size_t>(i)];
        wave.direction = {std::cos(angle), std::sin(angle)};
        // The ratios add up to 1, so the summed waves stay within waveAmplitude of the calm
        // height.
        wave.amplitude = water.waveAmplitude * shape.amplitudeRatio;
        // A waveLength of 6 gives the first wave 2 pi / 6, about 1.05, and the second 2 pi / 3.18,
        // about 1.98.
        wave.number = 2.0f * std::numbers::pi_v<float> / (baseLength * shape.lengthRatio);
        wave.angularSpeed = wave.number * water.waveSpeed;
    }
    return waves;
}

float WaveHeightAt(const WaterSurface& water, const glm::vec2& worldXZ) {
    float offset = 0.0f;
    for (const Wave& wave : WavesOf(water)) {
        // Subtracting the time term moves crests along the direction, at waveSpeed for each wave
        // whatever its length.
        const float phase = (wave.direction.x * worldXZ.x + wave.direction.y * worldXZ.y) * wave.number -
                            wave.angularSpeed * water.timeSeconds;
        offset += wave.amplitude * std::sin(phase);
    }
    return water.height + offset;
}

}  // namespace dp
