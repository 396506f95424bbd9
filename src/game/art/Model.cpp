/*
 * Finds parts by name, chains their transforms into model space and measures how far the model
 * reaches. ComposeTransform makes the matrix of one part, PartMatrix multiplies those matrices up
 * the parent links, and BoundingRadius runs the vertices through the result. The radius is read
 * from the part meshes, so it must be taken while they still hold their positions.
 */
#include "game/art/Model.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace dp::game {

int Model::FindPart(std::string_view partName) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].name == partName) return static_cast<int>(i);
    }
    return -1;
}

glm::mat4 Model::PartMatrix(int index) const {
    glm::mat4 matrix(1.0f);
    // Parents come before children, so walking up always ends; the guard stops bad data.
    for (int i = index, steps = 0; i >= 0 && i < static_cast<int>(parts.size()) && steps <= static_cast<int>(parts.size());
         ++steps) {
        const ModelPart& part = parts[static_cast<std::size_t>(i)];
        // The parent's matrix goes on the left, so a vertex passes through its own part's
        // transform first.
        matrix = ComposeTransform(part.position, part.rotation, part.scale) * matrix;
        if (part.parent >= i) break;
        i = part.parent;
    }
    return matrix;
}

float Model::BoundingRadius() const {
    float radius = 0.0f;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const glm::mat4 toModel = PartMatrix(static_cast<int>(i));
        for (const glm::vec3& p : parts[i].mesh.positions) radius = std::max(radius, glm::length(glm::vec3(toModel * glm::vec4(p, 1.0f))));
    }
    return radius;
}

void Model::TakeCoarseMeshes(Model coarse) {
    coarseMeshes.clear();
    for (ModelPart& part : coarse.parts) coarseMeshes.push_back(std::move(part.mesh));
}

glm::mat4 ComposeTransform(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    // Made unit length first, because mat4_cast would turn any other length into unwanted scaling.
    glm::mat4 matrix = glm::mat4_cast(glm::normalize(rotation));
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = glm::vec4(position, 1.0f);
    return matrix;
}

}  // namespace dp::game
