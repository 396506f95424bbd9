#pragma once
// A generated model: named parts, each a mesh with its own pivot and material, linked to a
// parent part, so the scene layer can make one child object per part and animate them.

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

namespace dp::game {

struct ModelPart {
    std::string name;
    MeshData mesh;                               // in the part's own space, around its pivot
    glm::vec3 position{0.0f};                    // pivot, in the parent part's space
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    Material material;                           // texture left empty; see textureName
    std::string textureName;                     // a texture of GeneratedTextures, or empty
    int parent = -1;                             // index of an earlier part; -1 for a root
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    // Optional, one per part: the same parts with fewer triangles, drawn while the model
    // spans less than coarseBelowScreenHeight of the screen's height.
    std::vector<MeshData> coarseMeshes;
    float coarseBelowScreenHeight = 0.2f;

    // Index of the part with this name, or -1.
    int FindPart(std::string_view partName) const;
    // The part's local-to-model matrix, through its parents.
    glm::mat4 PartMatrix(int index) const;
    // The distance from the model's origin to its farthest vertex, at its rest pose.
    float BoundingRadius() const;
    // Takes the part meshes of the same model built with fewer triangles as the coarse ones.
    void TakeCoarseMeshes(Model coarse);
};

// The matrix of a position, rotation and scale (scale first, then rotation, then position).
glm::mat4 ComposeTransform(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

}  // namespace dp::game
