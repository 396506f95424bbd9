#pragma once
// A rectangle filled with a colour, or with a sprite tinted by it. The sprite is a name
// the renderer resolves (a generated texture); empty means plain colour.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace dp {

class Image : public Cloneable<Image, Graphic> {
public:
    std::string sprite;

    void SetSprite(std::string name) { sprite = std::move(name); }
    const std::string& Sprite() const { return sprite; }

    std::string ComponentName() const override { return "Image"; }
};

}  // namespace dp
