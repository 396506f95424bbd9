#pragma once
// Draws one mesh at its object's world placement with a material.
//
// The mesh is either a handle already made by the renderer (`mesh`) or shared CPU data
// (`meshData`, for example one part of a generated model) that the render system uploads
// the first time it is drawn and keeps for as long as that data is shared. The material's
// texture is either a handle or a name the render system resolves (`textureName`).
// `mainTextureOffset` is the main texture's offset: scripts animate it to scroll water,
// conveyor belts and the like.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/SharedMesh.h"

namespace dp {

class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    MeshHandle mesh;                             // wins over meshData when valid
    std::shared_ptr<SharedMesh> meshData;
    Material material;
    std::string textureName;                     // used when material.texture is empty
    glm::vec2 mainTextureOffset{0.0f};           // added to material.uvOffset

    std::string ComponentName() const override { return "MeshRenderer"; }
};

}  // namespace dp
