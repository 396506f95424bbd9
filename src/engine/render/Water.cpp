/*
 * Combines the configured surface with the object's position and the time gathered by updates; the
 * underwater test uses the same snapshot, so it sees the same waves.
 */
#include "engine/render/Water.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace dp {

WaterSurface Water::Current() const {
    WaterSurface s = surface;
    const glm::vec3 p = GetTransform().Position();
    s.enabled = true;
    s.height = p.y;
    s.centre = {p.x, p.z};
    s.textureOffset = surface.textureOffset + scrolled_;
    s.timeSeconds = static_cast<float>(timeSeconds_);
    return s;
}

bool Water::IsUnder(const glm::vec3& pointWorld) const {
    const WaterSurface s = Current();
    const glm::vec2 local = glm::vec2(pointWorld.x, pointWorld.z) - s.centre;
    // Measured from the centre, hence half the size; a point exactly on the edge counts as inside.
    if (std::abs(local.x) > s.size.x * 0.5f || std::abs(local.y) > s.size.y * 0.5f) return false;
    return pointWorld.y < WaveHeightAt(s, {pointWorld.x, pointWorld.z});
}

void Water::Update(float dt) {
    timeSeconds_ += dt;
    // Kept within one texture repeat so float precision holds over a long session.
    scrolled_ = glm::fract(scrolled_ + textureScrollPerSecond * dt);
}

}  // namespace dp
