#include "game/art/ModelObjects.h"

#include "engine/render/MeshRenderer.h"

namespace dp::game {

ModelMeshes ShareMeshes(Model model) {
    ModelMeshes out;
    for (ModelPart& part : model.parts) {
        out.meshes.push_back(std::make_shared<const MeshData>(std::move(part.mesh)));
        part.mesh = {};
    }
    out.model = std::move(model);
    return out;
}

SceneObject& SpawnModel(World& world, const ModelMeshes& model, SceneObject* parent) {
    SceneObject& root = world.CreateObject(model.model.name, parent);
    std::vector<SceneObject*> made;
    for (std::size_t i = 0; i < model.model.parts.size(); ++i) {
        const ModelPart& part = model.model.parts[i];
        SceneObject* partParent = part.parent >= 0 && static_cast<std::size_t>(part.parent) < made.size()
                                      ? made[static_cast<std::size_t>(part.parent)]
                                      : &root;
        SceneObject& object = world.CreateObject(part.name, partParent);
        Transform& t = object.GetTransform();
        t.SetLocalPosition(part.position);
        t.SetLocalRotation(part.rotation);
        t.SetLocalScale(part.scale);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.meshData = model.meshes[i];
        renderer.material = part.material;
        renderer.textureName = part.textureName;
        made.push_back(&object);
    }
    return root;
}

}  // namespace dp::game
