/*
 * Splits making a model's meshes shareable from placing copies of it, so the mesh data is handed
 * over once and each spawn only builds objects. ShareMeshes moves the geometry out of the model
 * and leaves the part descriptions behind; SpawnModel then reads both side by side by part index,
 * so the two lists must keep the same length and order. The park's lights and water are copied
 * from a frame into components instead.
 */
#include "game/art/ModelObjects.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "engine/math/VectorUtil.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Water.h"

namespace dp::game {

ModelMeshes ShareMeshes(Model model) {
    ModelMeshes out;
    // Measured before the loop, which moves the positions out of the parts; afterwards the radius
    // would be 0.
    const float radius = model.BoundingRadius();
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        ModelPart& part = model.parts[i];
        std::shared_ptr<SharedMesh> mesh = ShareMesh(std::move(part.mesh));
        // Coarse meshes pair with parts by index, so a list of another length is ignored whole,
        // and an empty entry leaves just that part without a coarser version.
        if (model.coarseMeshes.size() == model.parts.size() && !model.coarseMeshes[i].positions.empty()) {
            // The renderer measures the radius in the part's world scale: take the part's
            // own scale out of the model's.
            const glm::mat4 toModel = model.PartMatrix(static_cast<int>(i));
            // With a model radius of 3 and a part scale of 0.5 the part gets 6, which its scale
            // brings back to 3. The floor keeps a part scaled to zero from dividing by zero.
            const float partScale = std::max(LargestAxisScale(toModel), 1e-6f);
            mesh->SetCoarser({ShareMesh(std::move(model.coarseMeshes[i])), radius / partScale, model.coarseBelowScreenHeight});
        }
        out.meshes.push_back(std::move(mesh));
        part.mesh = {};
    }
    model.coarseMeshes.clear();
    out.model = std::move(model);
    return out;
}

SceneObject& SpawnModel(World& world, const ModelMeshes& model, SceneObject* parent) {
    SceneObject& root = world.CreateObject(model.model.name, parent);
    std::vector<SceneObject*> made;
    for (std::size_t i = 0; i < model.model.parts.size(); ++i) {
        const ModelPart& part = model.model.parts[i];
        // Parts are made in list order, so an earlier parent is already in the list; a root, or a
        // parent index not made yet, hangs from the model's root object.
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

void SpawnParkLightAndWater(World& world, const RenderFrame& park) {
    SceneObject& sunObject = world.CreateObject("Sun");
    sunObject.GetTransform().SetRotation(LookRotation(park.sun.direction));
    auto& sun = sunObject.AddComponent<Light>();
    sun.colour = park.sun.colour;
    sun.intensity = park.sun.intensity;
    auto& ambient = world.CreateObject("Ambient").AddComponent<Light>();
    ambient.type = Light::Type::Ambient;
    ambient.colour = park.ambient;

    SceneObject& waterObject = world.CreateObject("Water");
    // The water's centre is a ground-plane pair, so its y is the world z.
    waterObject.GetTransform().SetPosition({park.water.centre.x, park.water.height, park.water.centre.y});
    auto& water = waterObject.AddComponent<Water>();
    water.surface = park.water;
    water.underwater = park.underwater;
    water.textureName = "Water";
    water.textureScrollPerSecond = {0.02f, 0.035f};
}

}  // namespace dp::game
