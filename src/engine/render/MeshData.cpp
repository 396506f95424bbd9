/*
 * Compares a mesh's arrays with each other and returns the first mismatch as text, or an empty
 * string when they agree.
 */
#include "engine/render/MeshData.h"

namespace dp {

namespace {

// Size zero means the mesh goes without that attribute; otherwise it needs one entry per vertex.
bool SizeFits(std::size_t size, std::size_t vertexCount) { return size == 0 || size == vertexCount; }

}  // namespace

std::string CheckMesh(const MeshData& mesh) {
    const std::size_t count = mesh.positions.size();
    if (count == 0) return "mesh has no vertices";
    if (!SizeFits(mesh.normals.size(), count)) return "mesh normals do not match its positions";
    if (!SizeFits(mesh.uvs.size(), count)) return "mesh uvs do not match its positions";
    if (!SizeFits(mesh.colours.size(), count)) return "mesh colours do not match its positions";
    if (mesh.indices.empty()) return "mesh has no triangles";
    if (mesh.indices.size() % 3 != 0) return "mesh index count is not a multiple of 3";
    for (std::uint32_t index : mesh.indices) {
        // With 4 vertices, index 3 passes and 4 is refused.
        if (index >= count) return "mesh index " + std::to_string(index) + " is out of range";
    }
    return {};
}

}  // namespace dp
