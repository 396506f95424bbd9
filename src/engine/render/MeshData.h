#pragma once
// Triangle mesh data on the CPU side, as the game's generators build it.
// Per-vertex arrays other than positions are optional: empty means the default
// (normal +y, uv (0, 0), colour white); otherwise they hold one entry per position.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace dp {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colours;       // linear 0..1 RGBA, multiplied with the material
    std::vector<std::uint32_t> indices;   // triangles, clockwise seen from the front (left-handed)

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// Why a mesh cannot be uploaded, or an empty string when it can: array sizes that do not
// match the positions, an index list that is not whole triangles, or indices out of range.
std::string CheckMesh(const MeshData& mesh);

// A mesh living in a renderer. Id 0 is "no mesh".
struct MeshHandle {
    std::uint32_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

}  // namespace dp
