#pragma once
// The sky behind everything: a vertical gradient with a sun glow.

#include <glm/vec3.hpp>

namespace dp {

struct Sky {
    glm::vec3 zenithColour{0.25f, 0.55f, 0.95f};
    glm::vec3 horizonColour{0.75f, 0.9f, 1.0f};
    glm::vec3 groundColour{0.15f, 0.45f, 0.65f};   // below the horizon (the far sea)
    glm::vec3 sunDirection{-0.3f, 0.6f, 0.7f};      // towards the sun (any length)
    glm::vec3 sunColour{1.0f, 0.95f, 0.8f};
    float sunSizeDegrees = 3.0f;                    // disc radius; the glow spreads further
};

}  // namespace dp
