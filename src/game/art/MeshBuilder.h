#pragma once
// Builds the generated meshes: lofts (bodies and fins as a chain of elliptical sections),
// spheres, boxes, cylinders and tori, appended into one MeshData. Triangles are wound so
// that cross(b - a, c - a) points outward, which is the renderer's front face.

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/MeshData.h"

namespace dp::game {

// One cross-section of a loft: at `along` on the axis, offset sideways and up from the
// axis, with half widths along the side and up directions. Zero radii close the loft
// there in a single point.
struct LoftSection {
    float along = 0.0f;
    glm::vec2 offset{0.0f};   // side, up
    glm::vec2 radius{0.0f};   // side, up
};

// Colour of a loft vertex from its section's position (0 at the first section, 1 at the
// last) and its angle around the axis (sine of the angle: +1 straight up, -1 straight down).
using LoftColour = std::function<glm::vec4(float alongFraction, float angleSine, float angleCosine)>;

// The sides of a box, by the axis direction they face.
enum BoxFace : unsigned {
    kBoxPlusX = 1u << 0, kBoxMinusX = 1u << 1,
    kBoxPlusY = 1u << 2, kBoxMinusY = 1u << 3,
    kBoxPlusZ = 1u << 4, kBoxMinusZ = 1u << 5,
    kBoxAllFaces = (1u << 6) - 1,
};

class MeshBuilder {
public:
    // Sections must be in increasing `along` order. The side and up directions need not be
    // unit or exactly perpendicular to the axis; they are orthonormalised.
    MeshBuilder& Loft(const glm::vec3& origin, const glm::vec3& axis, const glm::vec3& side,
                      const std::vector<LoftSection>& sections, int segments, const LoftColour& colour);
    MeshBuilder& Ellipsoid(const glm::vec3& centre, const glm::vec3& radii, const glm::vec4& colour, int segments = 24,
                           int rings = 16);
    // Flat-shaded box with uvs in world units (for tiled surfaces) scaled by uvPerUnit. `faces`
    // (BoxFace bits) leaves out sides that touch something or face where no camera goes.
    MeshBuilder& Box(const glm::vec3& centre, const glm::vec3& halfSize, const glm::vec4& colour, float uvPerUnit = 1.0f,
                     unsigned faces = kBoxAllFaces);
    // Cylinder from `base` along `axis` (its length is the height), with both caps.
    MeshBuilder& Cylinder(const glm::vec3& base, const glm::vec3& axis, float radius, const glm::vec4& colour,
                          int segments = 24);
    // Torus around `normal` through `centre`.
    MeshBuilder& Torus(const glm::vec3& centre, const glm::vec3& normal, float majorRadius, float minorRadius,
                       const std::function<glm::vec4(float turnFraction)>& colour, int segments = 48, int sides = 12);
    // A one-sided rectangle facing `normal`, `u` along its width; uvs 0..1 (top-left at -u, +v).
    MeshBuilder& Quad(const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& u, const glm::vec2& halfSize,
                      const glm::vec4& colour, const glm::vec2& uvRepeat = {1.0f, 1.0f});
    // A fin or flipper: a thin lens-shaped blade from `root` along `spanDir`, its chord along
    // `chordDir` (leading edge forward), the tip swept back by `sweep` along -chordDir.
    MeshBuilder& Fin(const glm::vec3& root, const glm::vec3& spanDir, const glm::vec3& chordDir, float span,
                     float rootChord, float tipChord, float sweep, float thickness, const glm::vec4& colour,
                     int segments = 14, int steps = 9);
    MeshBuilder& Append(const MeshData& other);

    // Rewrites the normals from the triangles, averaged at shared vertices.
    MeshBuilder& SmoothNormals();
    MeshData Build() const { return mesh_; }
    const MeshData& Data() const { return mesh_; }

private:
    std::uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv,
                            const glm::vec4& colour);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    MeshData mesh_;
};

// The signed volume a closed mesh encloses: positive when its triangles face outward.
float SignedVolume(const MeshData& mesh);

}  // namespace dp::game
