/*
 * Checks the shapes MeshBuilder makes by measuring the finished meshes. Each test drives a
 * builder, takes the MeshData and looks at signed volume, vertex and triangle counts, or the cross
 * product of triangle edges. The sign of the volume and the direction of the cross product both
 * depend on index order, so a flipped winding fails even when the positions are right. Normals are
 * compared separately, since they are stored per vertex and can disagree with the winding.
 */
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/art/MeshBuilder.h"

namespace dp::game {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(MeshBuilderTest, PrimitivesEncloseTheirVolumeFacingOutward) {
    const glm::vec4 white(1.0f);
    // The tolerance is a fraction of the volume. Curved shapes need a loose one because flat
    // facets only approximate the surface, while the box is exact up to rounding.
    struct Case { const char* name; std::function<void(MeshBuilder&)> build; float volume; float tolerance; };
    // The box takes half extents: 0.5, 1 and 2 give sides of 1, 2 and 4, hence the volume 8. The
    // torus uses 2 * pi^2 * R * r^2 with R = 2 and r^2 = 0.0625. The fin's -1 means that no exact
    // volume is known and its tolerance is not used.
    const Case cases[] = {
        {"box", [&](MeshBuilder& b) { b.Box({1, 2, 3}, {0.5f, 1.0f, 2.0f}, white); }, 8.0f, 1e-4f},
        {"ellipsoid", [&](MeshBuilder& b) { b.Ellipsoid({0, 1, 0}, {1.0f, 2.0f, 0.5f}, white, 48, 32); },
         4.0f / 3.0f * kPi * 1.0f * 2.0f * 0.5f, 0.02f},
        {"cylinder", [&](MeshBuilder& b) { b.Cylinder({0, 0, 0}, {0, 0, 3}, 0.5f, white, 64); }, kPi * 0.25f * 3.0f, 0.01f},
        {"torus", [&](MeshBuilder& b) { b.Torus({0, 0, 0}, {0, 1, 0}, 2.0f, 0.25f, [](float) { return glm::vec4(1.0f); }, 96, 24); },
         2.0f * kPi * kPi * 2.0f * 0.0625f, 0.02f},
        {"fin", [&](MeshBuilder& b) { b.Fin({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0f, 0.5f, 0.1f, 0.3f, 0.1f, white); }, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MeshBuilder builder;
        c.build(builder);
        const MeshData mesh = builder.Build();
        EXPECT_EQ(CheckMesh(mesh), "") << c.name;
        const float volume = SignedVolume(mesh);
        // A negative expected volume asks only for the sign, which still proves that the triangles
        // face outward on the whole.
        if (c.volume < 0.0f) {
            EXPECT_GT(volume, 0.0f) << c.name;
        } else {
            EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance + 1e-5f) << c.name;
        }
    }
}

TEST(MeshBuilderTest, SmoothNormalsPointAwayFromTheCentre) {
    MeshBuilder builder;
    builder.Ellipsoid({2, 0, 0}, {1, 1, 1}, glm::vec4(1.0f), 20, 12);
    // Scramble the normals first so the test sees what SmoothNormals computes.
    MeshData scrambled = builder.Build();
    for (glm::vec3& n : scrambled.normals) n = {0, 0, 1};
    MeshBuilder again;
    // Every normal now points along +z, which on the far side of the sphere is straight inward, so
    // leaving them untouched could not pass the check below.
    again.Append(scrambled).SmoothNormals();
    const MeshData& mesh = again.Data();
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 out = glm::normalize(mesh.positions[i] - glm::vec3(2, 0, 0));
        // On a sphere the true normal is the direction from the centre. A dot product of 0.95
        // allows a lean of about 18 degrees, room for averaging over coarse facets.
        ASSERT_GT(glm::dot(mesh.normals[i], out), 0.95f) << "vertex " << i;
    }
}

TEST(MeshBuilderTest, LoftClosesAtZeroRadiusSectionsAndQuadFacesItsNormal) {
    MeshBuilder loft;
    loft.Loft({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, {0, 0}, {0, 0}}, {1, {0, 0}, {1, 1}}, {2, {0, 0}, {0, 0}}}, 8,
              [](float, float, float) { return glm::vec4(1.0f); });
    const MeshData mesh = loft.Build();
    // The two end sections have zero radius and shrink to one vertex each, leaving a full ring of
    // 8 only in the middle.
    EXPECT_EQ(mesh.VertexCount(), 1u + 8u + 1u);
    // Each end is a fan of 8 triangles from its single vertex to the ring, 8 + 8 = 16. Treating
    // the ends as full rings would add triangles of no area.
    EXPECT_EQ(mesh.TriangleCount(), 16u);
    EXPECT_GT(SignedVolume(mesh), 0.0f);

    MeshBuilder quad;
    quad.Quad({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1}, glm::vec4(1.0f));
    const MeshData q = quad.Build();
    // The cross product of two edges, taken in index order, gives the side the triangle faces. The
    // quad was asked to face +y, so y must come out positive.
    const glm::vec3 face = glm::cross(q.positions[q.indices[1]] - q.positions[q.indices[0]],
                                      q.positions[q.indices[2]] - q.positions[q.indices[0]]);
    EXPECT_GT(face.y, 0.0f);
}

// A box without some sides keeps exactly the others, each facing its own way.
TEST(MeshBuilderTest, BoxLeavesOutTheSidesItIsToldTo) {
    struct Case { unsigned faces; std::vector<glm::vec3> normals; };
    const Case cases[] = {
        {kBoxAllFaces, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}},
        {kBoxAllFaces & ~(kBoxMinusY | kBoxMinusZ), {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {kBoxPlusY, {{0, 1, 0}}},
        {0u, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faces);
        MeshBuilder builder;
        builder.Box({1, 2, 3}, {0.5f, 1.0f, 2.0f}, glm::vec4(1.0f), 1.0f, c.faces);
        const MeshData mesh = builder.Build();
        // With no faces the mesh is empty, so only the triangle count, 2 * 0, is checked and the
        // loop below does not run.
        if (!c.normals.empty()) {
            EXPECT_EQ(CheckMesh(mesh), "");
        }
        ASSERT_EQ(mesh.TriangleCount(), 2 * c.normals.size());
        // Triangle t belongs to side t / 2. In the second case, with four sides and 8 triangles,
        // triangles 4 and 5 must face +y, the third normal listed.
        for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
            const glm::vec3& a = mesh.positions[mesh.indices[3 * t]];
            const glm::vec3 face = glm::normalize(glm::cross(mesh.positions[mesh.indices[3 * t + 1]] - a,
                                                             mesh.positions[mesh.indices[3 * t + 2]] - a));
            // Faces come in the order of the bits, two triangles each.
            EXPECT_GT(glm::dot(face, c.normals[t / 2]), 0.999f) << "triangle " << t;
            // The winding was checked just above; this checks the stored normal of the triangle's
            // first vertex, which could be wrong on its own.
            EXPECT_GT(glm::dot(mesh.normals[mesh.indices[3 * t]], c.normals[t / 2]), 0.999f) << "triangle " << t;
        }
    }
}

}  // namespace
}  // namespace dp::game
