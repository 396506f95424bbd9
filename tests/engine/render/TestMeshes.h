#pragma once
// Small meshes for renderer tests, wound the engine's way: cross(b - a, c - a) points out
// of the front face.

#include <glm/geometric.hpp>

#include "engine/render/MeshData.h"

namespace dp::test {

inline void AddQuad(MeshData& mesh, const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& u, float half) {
    const glm::vec3 v = glm::cross(u, normal);
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const glm::vec3 corners[4] = {centre + (-u - v) * half, centre + (-u + v) * half, centre + (u - v) * half,
                                  centre + (u + v) * half};
    for (const glm::vec3& corner : corners) {
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

// A cube of edge 2 x half around the origin.
inline MeshData Cube(float half = 0.5f) {
    MeshData mesh;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 n = axes[i];
        const glm::vec3 u = axes[(i + 1) % 3];
        AddQuad(mesh, n * half, n, u, half);
        AddQuad(mesh, -n * half, -n, u, half);
    }
    return mesh;
}

}  // namespace dp::test
