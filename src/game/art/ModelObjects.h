#pragma once
// Turns a generated model into scene objects: one root object named after the model and
// one child object per part (following the parts' parent links) with a MeshRenderer, so
// parts can be moved and animated like any object. Part meshes are shared by every copy
// made from the same ModelMeshes, so the renderer uploads each once.

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SharedMesh.h"
#include "game/art/Model.h"

namespace dp::game {

struct ModelMeshes {
    Model model;                                          // part meshes emptied
    std::vector<std::shared_ptr<SharedMesh>> meshes;  // one per part
};

ModelMeshes ShareMeshes(Model model);
SceneObject& SpawnModel(World& world, const ModelMeshes& model, SceneObject* parent = nullptr);

// The park's sun, ambient light and water surface as scene objects, from a frame that
// ApplyParkEnvironment filled.
void SpawnParkLightAndWater(World& world, const RenderFrame& park);

}  // namespace dp::game
