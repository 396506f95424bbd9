/*
 * Builds triangle meshes by adding shapes one after another to a single mesh, each call returning
 * the builder so that calls chain. Loft is the core: Ellipsoid and Fin only prepare lists of
 * cross-sections for it, while the other shapes write their vertices directly. All shapes wind
 * their triangles so that the cross product of the edges points outwards, which SmoothNormals and
 * SignedVolume depend on. SmoothNormals rewrites everything added so far, so its place in the
 * chain decides which shapes it affects.
 */
#include "game/art/MeshBuilder.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace dp::game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// An orthonormal side/up pair around axis, with (side, up, axis) wound like (x, y, z).
void Basis(const glm::vec3& axis, const glm::vec3& sideHint, glm::vec3& side, glm::vec3& up) {
    // Removes the part of the hint that runs along the axis, which must already have unit length.
    // For axis z and hint x this gives side = x and up = z cross x = y.
    side = sideHint - axis * glm::dot(sideHint, axis);
    if (glm::length(side) < 1e-5f) {
        // The hint was parallel to the axis and left nothing usable, so a world axis that is not
        // nearly parallel replaces it.
        side = std::abs(axis.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), axis) : glm::cross(glm::vec3(1, 0, 0), axis);
    }
    side = glm::normalize(side);
    up = glm::cross(axis, side);
}

}  // namespace

// The four attribute arrays grow together, so one index is valid in all of them. Shapes build
// their triangles from the returned index.
std::uint32_t MeshBuilder::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv,
                                     const glm::vec4& colour) {
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(normal);
    mesh_.uvs.push_back(uv);
    mesh_.colours.push_back(colour);
    return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Places a ring of vertices at each section and joins neighbouring rings with triangles. Sections
// must be ordered by rising `along`, or the surface turns inside out. Fewer than two sections or
// three segments add nothing.
MeshBuilder& MeshBuilder::Loft(const glm::vec3& origin, const glm::vec3& axisIn, const glm::vec3& sideHint,
                               const std::vector<LoftSection>& sections, int segments, const LoftColour& colour) {
    if (sections.size() < 2 || segments < 3) return *this;
    const glm::vec3 axis = glm::normalize(axisIn);
    glm::vec3 side;
    glm::vec3 up;
    Basis(axis, sideHint, side, up);

    const float first = sections.front().along;
    // The floor avoids a division by zero when the first and last sections coincide.
    const float span = std::max(sections.back().along - first, 1e-6f);
    std::vector<std::vector<std::uint32_t>> rings;
    for (const LoftSection& s : sections) {
        const float fraction = (s.along - first) / span;
        const glm::vec3 centre = origin + axis * s.along + side * s.offset.x + up * s.offset.y;
        std::vector<std::uint32_t> ring;
        if (s.radius.x <= 1e-6f && s.radius.y <= 1e-6f) {
            // A section without extent becomes one shared point, since a full ring there would
            // only yield triangles of no area. The colour callback is asked as if for angle zero:
            // sine 0, cosine 1.
            ring.push_back(AddVertex(centre, axis, {0.0f, fraction}, colour(fraction, 0.0f, 1.0f)));
        } else {
            for (int j = 0; j < segments; ++j) {
                const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
                const float c = std::cos(angle);
                const float sn = std::sin(angle);
                const glm::vec3 p = centre + side * (s.radius.x * c) + up * (s.radius.y * sn);
                // The normal is the plain circle direction even when the two radii differ; callers
                // that need it to follow the real surface run SmoothNormals afterwards.
                ring.push_back(AddVertex(p, side * c + up * sn, {static_cast<float>(j) / segments, fraction},
                                         colour(fraction, sn, c)));
            }
        }
        rings.push_back(std::move(ring));
    }
    // With (side, up, axis) wound like (x, y, z), stepping round the ring then along the
    // axis gives outward triangles in this order.
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto& a = rings[i];
        const auto& b = rings[i + 1];
        for (int j = 0; j < segments; ++j) {
            const auto j0 = static_cast<std::size_t>(j);
            // The last segment wraps to the ring's first vertex, so the ring closes without
            // duplicates and SmoothNormals can blend all the way round.
            const auto j1 = static_cast<std::size_t>((j + 1) % segments);
            // Two points in a row enclose no surface. One point against a ring gives a fan with
            // one triangle per segment, and two rings give two triangles per segment.
            if (a.size() == 1 && b.size() == 1) break;
            if (a.size() == 1) {
                AddTriangle(a[0], b[j1], b[j0]);
            } else if (b.size() == 1) {
                AddTriangle(a[j0], a[j1], b[0]);
            } else {
                AddTriangle(a[j0], a[j1], b[j0]);
                AddTriangle(b[j0], a[j1], b[j1]);
            }
        }
    }
    return *this;
}

// Slices the shape from the -z pole to the +z pole and lofts the slices. With 16 segments and 10
// rings that makes 2 poles and 9 rings, so 2 + 9 * 16 = 146 vertices and 16 + 8 * 32 + 16 = 288
// triangles.
MeshBuilder& MeshBuilder::Ellipsoid(const glm::vec3& centre, const glm::vec3& radii, const glm::vec4& colour,
                                    int segments, int rings) {
    std::vector<LoftSection> sections;
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);   // 0 at -z pole
        // The minus sign makes the positions rise from -radii.z to +radii.z, the order Loft needs.
        const float along = -std::cos(t) * radii.z;
        const float r = std::sin(t);
        // The end rows get exact zeros instead of a rounded sine, so that Loft makes poles of
        // them.
        sections.push_back({along, {0.0f, 0.0f}, i == 0 || i == rings ? glm::vec2(0.0f) : glm::vec2(radii.x * r, radii.y * r)});
    }
    Loft(centre, {0, 0, 1}, {1, 0, 0}, sections, segments, [&](float, float, float) { return colour; });
    return *this;
}

// Each face has four vertices of its own, so its normal stays flat and SmoothNormals does not
// round the edges.
MeshBuilder& MeshBuilder::Box(const glm::vec3& centre, const glm::vec3& half, const glm::vec4& colour, float uvPerUnit,
                              unsigned faces) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        for (float sign : {1.0f, -1.0f}) {
            // Bits 0 to 5 stand for +x, -x, +y, -y, +z, -z. A mask of 4 therefore builds just the
            // +y face.
            if ((faces & (1u << (2 * i + (sign < 0.0f ? 1 : 0)))) == 0) continue;
            const glm::vec3 n = axes[i] * sign;
            const glm::vec3 u = axes[(i + 1) % 3];
            // Because v is derived from n, it flips together with the sign, and one vertex order
            // faces outwards on both opposite sides.
            const glm::vec3 v = glm::cross(u, n);
            const float hu = glm::dot(glm::abs(u), half);
            const float hv = glm::dot(glm::abs(v), half);
            const glm::vec3 c = centre + n * glm::dot(axes[i], half);
            // Texture coordinates are centred on the face and follow its size: a half extent of 2
            // at 0.5 per unit runs from -1 to 1, so the pattern keeps its scale on boxes of
            // different sizes.
            const glm::vec2 uvHalf = glm::vec2(hu, hv) * uvPerUnit;
            const std::uint32_t a = AddVertex(c - u * hu - v * hv, n, glm::vec2(-uvHalf.x, -uvHalf.y), colour);
            const std::uint32_t b = AddVertex(c - u * hu + v * hv, n, glm::vec2(-uvHalf.x, uvHalf.y), colour);
            const std::uint32_t d = AddVertex(c + u * hu - v * hv, n, glm::vec2(uvHalf.x, -uvHalf.y), colour);
            const std::uint32_t e = AddVertex(c + u * hu + v * hv, n, glm::vec2(uvHalf.x, uvHalf.y), colour);
            AddTriangle(a, b, d);
            AddTriangle(d, b, e);
        }
    }
    return *this;
}

// `axis` carries both direction and height, and `base` is the centre of the starting end. An axis
// of almost no length adds nothing, as it gives no direction.
MeshBuilder& MeshBuilder::Cylinder(const glm::vec3& base, const glm::vec3& axis, float radius, const glm::vec4& colour,
                                   int segments) {
    const float height = glm::length(axis);
    if (height < 1e-6f) return *this;
    const glm::vec3 dir = axis / height;
    glm::vec3 side;
    glm::vec3 up;
    Basis(dir, {1, 0, 0}, side, up);
    // Taken before any vertex is added, because the builder may already hold other shapes.
    const auto ringStart = static_cast<std::uint32_t>(mesh_.positions.size());
    for (int j = 0; j < segments; ++j) {
        const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const glm::vec3 n = side * std::cos(angle) + up * std::sin(angle);
        AddVertex(base + n * radius, n, {static_cast<float>(j) / segments, 1.0f}, colour);
        AddVertex(base + axis + n * radius, n, {static_cast<float>(j) / segments, 0.0f}, colour);
    }
    for (int j = 0; j < segments; ++j) {
        // Wall vertices are stored in pairs, base end at 2 * j and far end at 2 * j + 1, hence the
        // doubled index.
        const std::uint32_t a = ringStart + static_cast<std::uint32_t>(2 * j);
        const std::uint32_t b = ringStart + static_cast<std::uint32_t>(2 * ((j + 1) % segments));
        AddTriangle(a, b, a + 1);
        AddTriangle(a + 1, b, b + 1);
    }
    for (int end = 0; end < 2; ++end) {
        const glm::vec3 n = end == 0 ? -dir : dir;
        const glm::vec3 c = end == 0 ? base : base + axis;
        // The caps repeat the rim positions with their own normals. Sharing the wall's vertices
        // would smear the shading over the sharp edge.
        const std::uint32_t centre = AddVertex(c, n, {0.5f, 0.5f}, colour);
        const auto capStart = static_cast<std::uint32_t>(mesh_.positions.size());
        for (int j = 0; j < segments; ++j) {
            const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 r = side * std::cos(angle) + up * std::sin(angle);
            AddVertex(c + r * radius, n, glm::vec2(0.5f) + glm::vec2(std::cos(angle), std::sin(angle)) * 0.5f, colour);
        }
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = capStart + static_cast<std::uint32_t>(j);
            const std::uint32_t b = capStart + static_cast<std::uint32_t>((j + 1) % segments);
            // The base cap faces against the axis, so its triangles run the other way round.
            if (end == 0) {
                AddTriangle(centre, b, a);
            } else {
                AddTriangle(centre, a, b);
            }
        }
    }
    return *this;
}

// Sweeps a circle of `sides` vertices round the main ring. The colour callback is asked once per
// step of that ring, with a turn from 0 up to but not including 1, so a whole cross-section shares
// one colour.
MeshBuilder& MeshBuilder::Torus(const glm::vec3& centre, const glm::vec3& normal, float majorRadius, float minorRadius,
                                const std::function<glm::vec4(float)>& colour, int segments, int sides) {
    const glm::vec3 n = glm::normalize(normal);
    glm::vec3 side;
    glm::vec3 up;
    Basis(n, {1, 0, 0}, side, up);
    const auto start = static_cast<std::uint32_t>(mesh_.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float turn = static_cast<float>(i) / static_cast<float>(segments);
        const float a = 2.0f * kPi * turn;
        const glm::vec3 radial = side * std::cos(a) + up * std::sin(a);
        const glm::vec4 c = colour(turn);
        for (int k = 0; k < sides; ++k) {
            const float b = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
            // `radial` and `n` are perpendicular unit vectors, so this is already of unit length
            // and serves as the normal too.
            const glm::vec3 dir = radial * std::cos(b) + n * std::sin(b);
            AddVertex(centre + radial * majorRadius + dir * minorRadius, dir,
                      {turn, static_cast<float>(k) / static_cast<float>(sides)}, c);
        }
    }
    // Wrapping both numbers joins the last cross-section to the first and closes each circle.
    auto index = [&](int i, int k) {
        return start + static_cast<std::uint32_t>((i % segments) * sides + (k % sides));
    };
    for (int i = 0; i < segments; ++i) {
        for (int k = 0; k < sides; ++k) {
            AddTriangle(index(i, k), index(i + 1, k), index(i, k + 1));
            AddTriangle(index(i + 1, k), index(i + 1, k + 1), index(i, k + 1));
        }
    }
    return *this;
}

// Visible from the side the normal points to, since only that side gets triangles. `uIn` is
// flattened into the plane and must not be parallel to the normal, as nothing would be left to
// normalise.
MeshBuilder& MeshBuilder::Quad(const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& uIn,
                               const glm::vec2& halfSize, const glm::vec4& colour, const glm::vec2& uvRepeat) {
    const glm::vec3 n = glm::normalize(normal);
    const glm::vec3 u = glm::normalize(uIn - n * glm::dot(uIn, n));
    // With normal +z and u +x this gives v = -y, so the edge with texture v = 0 lies at the
    // bottom.
    const glm::vec3 v = glm::cross(u, n);
    const std::uint32_t a = AddVertex(centre - u * halfSize.x - v * halfSize.y, n, {0.0f, uvRepeat.y}, colour);
    const std::uint32_t b = AddVertex(centre - u * halfSize.x + v * halfSize.y, n, {0.0f, 0.0f}, colour);
    const std::uint32_t c = AddVertex(centre + u * halfSize.x - v * halfSize.y, n, {uvRepeat.x, uvRepeat.y}, colour);
    const std::uint32_t d = AddVertex(centre + u * halfSize.x + v * halfSize.y, n, {uvRepeat.x, 0.0f}, colour);
    AddTriangle(a, b, c);
    AddTriangle(c, b, d);
    return *this;
}

// Lofts along the span, with the chord as the section's width and the thickness as its height. It
// works in half sizes, because sections take radii.
MeshBuilder& MeshBuilder::Fin(const glm::vec3& root, const glm::vec3& spanDir, const glm::vec3& chordDir, float span,
                              float rootChord, float tipChord, float sweep, float thickness, const glm::vec4& colour,
                              int segments, int steps) {
    std::vector<LoftSection> sections;
    // Starts with a point slightly behind the root, which closes the fin there and lets the root
    // sink into the body.
    sections.push_back({-0.04f * span, {0.0f, 0.0f}, {0.0f, 0.0f}});
    steps = std::max(steps, 2);
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Rounded tip: the chord closes quickly over the last part of the span.
        const float chord = (rootChord + (tipChord - rootChord) * t) * std::sqrt(std::max(1.0f - std::pow(t, 6.0f), 0.0f));
        const float thick = thickness * (1.0f - 0.6f * t);
        // The power bends the sweep: halfway out the fin has moved back only 0.41 of the full
        // amount. The 0.004 floor keeps a narrow section from collapsing in width.
        sections.push_back({t * span, {-sweep * std::pow(t, 1.3f), 0.0f}, {std::max(chord * 0.5f, 0.004f), thick * 0.5f}});
    }
    // The loop stops short of t = 1, so this point supplies the tip and closes the surface.
    sections.push_back({span, {-sweep, 0.0f}, {0.0f, 0.0f}});
    Loft(root, spanDir, chordDir, sections, segments, [&](float, float, float) { return colour; });
    return *this;
}

// Copies the other mesh and shifts its indices by the count of vertices already here. Absent
// normals, texture coordinates or colours become up, zero and white; arrays that are present must
// be as long as the positions.
MeshBuilder& MeshBuilder::Append(const MeshData& other) {
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        AddVertex(other.positions[i], other.normals.empty() ? glm::vec3(0, 1, 0) : other.normals[i],
                  other.uvs.empty() ? glm::vec2(0.0f) : other.uvs[i],
                  other.colours.empty() ? glm::vec4(1.0f) : other.colours[i]);
    }
    for (std::uint32_t index : other.indices) mesh_.indices.push_back(base + index);
    return *this;
}

// Replaces each normal with the sum over the triangles sharing that vertex. Vertices that merely
// lie at the same place are not merged, so box edges and cylinder rims stay sharp.
MeshBuilder& MeshBuilder::SmoothNormals() {
    std::vector<glm::vec3> sums(mesh_.positions.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < mesh_.indices.size(); t += 3) {
        const std::uint32_t a = mesh_.indices[t];
        const std::uint32_t b = mesh_.indices[t + 1];
        const std::uint32_t c = mesh_.indices[t + 2];
        // Area-weighted: the cross product's length is twice the triangle's area.
        const glm::vec3 n = glm::cross(mesh_.positions[b] - mesh_.positions[a], mesh_.positions[c] - mesh_.positions[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        // A vertex used by no triangle, or whose triangles cancel out, keeps the normal it had.
        if (glm::length(sums[i]) > 1e-12f) mesh_.normals[i] = glm::normalize(sums[i]);
    }
    return *this;
}

// Adds up the signed tetrahedra between the origin and each triangle. The result is a true volume
// only for a closed mesh, and is positive when the triangles face outwards: a full box of half
// size 0.5 gives 1, and the same box with reversed winding -1.
float SignedVolume(const MeshData& mesh) {
    // Summed in double because large terms of opposite sign can cancel when the mesh lies far from
    // the origin.
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3& a = mesh.positions[mesh.indices[t]];
        const glm::vec3& b = mesh.positions[mesh.indices[t + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[t + 2]];
        volume += static_cast<double>(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return static_cast<float>(volume);
}

}  // namespace dp::game
