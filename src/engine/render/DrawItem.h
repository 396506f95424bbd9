#pragma once
// One mesh drawn with one material at one placement.

#include <glm/mat4x4.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace dp {

struct DrawItem {
    MeshHandle mesh;
    Material material;
    glm::mat4 model{1.0f};   // local to world
};

}  // namespace dp
