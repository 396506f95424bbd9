#pragma once
// The water surface of a scene on a scene object: the calm surface lies at the object's
// world height, the rectangle is centred on its x and z. `surface` holds the extent,
// colours, waves and texture; its height and centre are taken from the object.
// A camera below the surface and inside its extent sees the `underwater` look.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/WaterSurface.h"

namespace dp {

class Water : public Cloneable<Water> {
public:
    WaterSurface surface;                        // enabled, height and centre are set here
    UnderwaterView underwater;
    std::string textureName;                     // used when surface.texture is empty
    glm::vec2 textureScrollPerSecond{0.02f, 0.01f};  // scaled time, so a paused game stills it

    // The surface as it stands now, for the frame.
    WaterSurface Current() const;
    // Whether a point is below the surface (by its waves) and inside its extent.
    bool IsUnder(const glm::vec3& pointWorld) const;

    std::string ComponentName() const override { return "Water"; }

protected:
    void Update(float dt) override;

private:
    glm::vec2 scrolled_{0.0f};
    double timeSeconds_ = 0.0;
};

}  // namespace dp
