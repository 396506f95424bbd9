/*
 * Generates the small props of the park, such as the football, goal, lane rope, hoop and pickups,
 * as Model values made in code. Each builder appends primitives to a MeshBuilder, with colour
 * stored per vertex, and wraps the result in one part, or two where a see-through net needs its
 * own material. Most run their build function twice through WithCoarse, at full and reduced
 * segment counts. The football supplies its coarse mesh by hand; the goal and the heal pickup have
 * none. No state is kept between calls.
 */
#include "game/art/Props.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/art/MeshBuilder.h"
#include "game/art/Palette.h"

namespace dp::game {

namespace {

// Wraps one mesh as a model whose only part is a root at the origin and carries the model's own
// name, so FindPart with that name gives 0.
Model Single(const char* name, MeshData mesh, const Material& material, const char* texture = "") {
    Model model;
    model.name = name;
    model.parts.push_back({name, std::move(mesh), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), material, texture, -1});
    return model;
}

Material Plastic(float specular = 0.35f) {
    Material m;
    m.specular = specular;
    m.shininess = 30.0f;
    return m;
}

Material Metal() {
    Material m;
    m.specular = 0.9f;
    m.shininess = 60.0f;
    m.emissive = {0.12f, 0.08f, 0.0f};   // coins read bright even in shade
    return m;
}

// A net of see-through mesh, seen from both sides; its texture is the net's pattern.
ModelPart NetPart(MeshBuilder& net) {
    Material netMaterial;
    netMaterial.blend = BlendMode::Alpha;
    // MeshBuilder's quads are one-sided; without this a net would vanish when seen from behind.
    netMaterial.doubleSided = true;
    netMaterial.specular = 0.0f;
    // The parent is fixed at index 0, so the caller must push its solid part before the net.
    return {"Net", net.Build(), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), netMaterial, "Net", 0};
}

// Small props are mostly small on screen: each has a coarse version for then, with about a
// third of the segments round.
constexpr float kPropCoarseBelow = 0.1f;
// The floor of 6 keeps thin shapes from collapsing: 32 becomes 10, but 12 would give 4 and is held
// at 6.
int Segments(int fine, bool coarse) { return coarse ? std::max(6, fine / 3) : fine; }

// Appends one coin centred on `centre`; `normal` may have any length but zero. Each disc starts
// half its thickness behind the centre, so it straddles it. The raised middle is 0.07 thick
// against the body's 0.05 and stands 0.01 proud of each face, which keeps their caps out of one
// plane.
void AddCoin(MeshBuilder& builder, const glm::vec3& centre, const glm::vec3& normal, bool coarse = false) {
    const glm::vec3 n = glm::normalize(normal);
    builder.Cylinder(centre - n * 0.025f, n * 0.05f, 0.27f, palette::kGold, Segments(32, coarse));
    builder.Torus(centre, n, 0.27f, 0.035f, [](float) { return Hex(0xFFC933); }, Segments(32, coarse), coarse ? 4 : 8);
    builder.Cylinder(centre - n * 0.035f, n * 0.07f, 0.13f, Hex(0xFFE066), Segments(20, coarse));
}

// The model with its coarse version taken from the same builder.
template <typename Build>
Model WithCoarse(Build build) {
    // `build` runs twice and must give the same parts in the same order whatever its flag, because
    // coarse meshes are matched to parts one for one. Only segment counts may depend on the flag.
    Model model = build(false);
    model.TakeCoarseMeshes(build(true));
    model.coarseBelowScreenHeight = kPropCoarseBelow;
    return model;
}

// Black patches around the twelve directions of an icosahedron, white between them.
MeshData FootballMesh(int segments, int rings) {
    // The golden ratio: the points (0, ±1, ±g) and their cyclic permutations are the corners of an
    // icosahedron.
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const std::array<glm::vec3, 12> centres{{{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                                             {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}}};
    MeshBuilder builder;
    builder.Ellipsoid({0, 0, 0}, glm::vec3(0.22f), palette::kWhite, segments, rings);
    MeshData mesh = builder.SmoothNormals().Build();
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // The sphere is centred on the origin, so a vertex's position is also its direction.
        const glm::vec3 n = glm::normalize(mesh.positions[i]);
        float best = -1.0f;
        for (const glm::vec3& c : centres) best = std::max(best, glm::dot(n, glm::normalize(c)));
        // `best` is the cosine of the angle to the nearest patch centre. 0.93 is about 21.6
        // degrees, and neighbouring centres are about 63.4 degrees apart, so some 20 degrees of
        // white remain between two patches.
        mesh.colours[i] = best > 0.93f ? palette::kInk : palette::kWhite;
    }
    return mesh;
}

}  // namespace

Model BuildFootball() {
    // The patches are vertex colours: they need a fine sphere close up, a small one far off
    // only a hint of them.
    Model model = Single("Football", FootballMesh(48, 32), Plastic(0.3f));
    // One entry, to match the model's single part.
    model.coarseMeshes.push_back(FootballMesh(20, 14));
    model.coarseBelowScreenHeight = 0.08f;
    return model;
}

// The goal's mouth lies in the plane z = 0 with the origin midway between the posts on the ground,
// and the frame runs back to z = -d.
Model BuildGoal() {
    Model model;
    model.name = "Goal";
    const float w = 1.5f;
    const float h = 1.6f;
    const float d = 1.1f;
    const float r = 0.06f;
    MeshBuilder frame;
    for (float side : {-1.0f, 1.0f}) {
        frame.Cylinder({side * w, 0, 0}, {0, h, 0}, r, palette::kWhite, 16);                         // post
        // Ends on top of the back post: from height 1.6 it drops 0.4 to 1.2, which is 0.75 * h.
        frame.Cylinder({side * w, h, 0}, {0, -0.25f * h, -d}, r * 0.6f, palette::kWhite, 12);        // stay
        frame.Cylinder({side * w, 0, -d}, {0, 0.75f * h, 0}, r * 0.6f, palette::kWhite, 12);         // back post
        frame.Cylinder({side * w, 0, 0}, {0, 0, -d}, r * 0.6f, palette::kWhite, 12);                 // ground bar
    }
    frame.Cylinder({-w, h, 0}, {2 * w, 0, 0}, r, palette::kWhite, 16);                                // crossbar
    frame.Cylinder({-w, 0.75f * h, -d}, {2 * w, 0, 0}, r * 0.6f, palette::kWhite, 12);
    frame.Cylinder({-w, 0, -d}, {2 * w, 0, 0}, r * 0.6f, palette::kWhite, 12);
    model.parts.push_back({"Frame", frame.Build(), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), Plastic(0.4f), "", -1});

    MeshBuilder net;
    const glm::vec4 white(1.0f);
    // The back net fills the ground to 0.75 * h. The pattern repeats four times per unit, here 12
    // across and 4.8 up.
    net.Quad({0, 0.375f * h, -d}, {0, 0, 1}, {1, 0, 0}, {w, 0.375f * h}, white, {2 * w * 4, 0.75f * h * 4});
    const glm::vec3 roofCentre(0, 0.875f * h, -0.5f * d);
    const glm::vec3 roofNormal = glm::normalize(glm::vec3(0, d, 0.25f * h));
    net.Quad(roofCentre, roofNormal, {1, 0, 0}, {w, 0.5f * std::hypot(d, 0.25f * h)}, white, {2 * w * 4, d * 4});
    for (float side : {-1.0f, 1.0f}) {
        net.Quad({side * w, 0.45f * h, -0.5f * d}, {-side, 0, 0}, {0, 0, 1}, {0.5f * d, 0.45f * h}, white, {d * 4, h * 4});
    }
    model.parts.push_back(NetPart(net));
    return model;
}

// The rope runs along x, centred on the origin. A `netDepth` of zero or less leaves the net part
// out.
Model BuildLaneRope(float length, float netDepth) {
    return WithCoarse([length, netDepth](bool coarse) {
        Model model;
        model.name = "LaneRope";
        // Very short lengths, zero and negative ones included, are built as 0.5.
        const float half = 0.5f * std::max(length, 0.5f);
        // Floats in runs of red and white, as on a swimming pool's lane lines, so the eye
        // reads the line's direction from far off.
        MeshBuilder floats;
        constexpr float kSpacing = 0.42f;
        // Rounding down stretches the spacing to fit the length exactly: 10 units give 23 steps of
        // about 0.435. The loop includes both ends, so that makes 24 floats.
        const int count = std::max(2, static_cast<int>(2.0f * half / kSpacing));
        const float step = 2.0f * half / static_cast<float>(count);
        for (int i = 0; i <= count; ++i) {
            const float x = -half + step * static_cast<float>(i);
            const glm::vec4 colour = (i / 4) % 2 == 0 ? palette::kRed : palette::kWhite;
            floats.Ellipsoid({x, 0.04f, 0}, {0.19f, 0.15f, 0.15f}, colour, Segments(12, coarse), coarse ? 4 : 8);
        }
        floats.Cylinder({-half, 0.04f, 0}, {2.0f * half, 0, 0}, 0.035f, palette::kInk, 6);
        model.parts.push_back({"Floats", floats.Build(), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), Plastic(0.5f), "", -1});
        if (netDepth > 0.0f) {
            MeshBuilder net;
            net.Quad({0, -0.5f * netDepth, 0}, {0, 0, 1}, {1, 0, 0}, {half, 0.5f * netDepth}, glm::vec4(1.0f),
                     {2.0f * half * 2.0f, netDepth * 2.0f});
            model.parts.push_back(NetPart(net));
        }
        return model;
    });
}

Model BuildRopeEndBuoy() {
    return WithCoarse([](bool coarse) {
        MeshBuilder builder;
        // Bands of orange and white, bright against the water, and a flag on a pole so the
        // end of the line shows over the floats from across the pool.
        builder.Loft({0, -0.45f, 0}, {0, 1, 0}, {1, 0, 0},
                     {{0.0f, {0, 0}, {0.0f, 0.0f}}, {0.1f, {0, 0}, {0.3f, 0.3f}}, {0.45f, {0, 0}, {0.5f, 0.5f}},
                      {0.8f, {0, 0}, {0.42f, 0.42f}}, {0.95f, {0, 0}, {0.2f, 0.2f}}, {1.0f, {0, 0}, {0.0f, 0.0f}}},
                     Segments(24, coarse), [](float fraction, float, float) {
                         return static_cast<int>(fraction * 5.0f) % 2 == 0 ? palette::kOrange : palette::kWhite;
                     });
        // Smoothing rewrites the normals of everything built so far, so it comes before the pole
        // and flag, which keep the normals they are made with.
        builder.SmoothNormals();
        // The pole starts just inside the buoy's top at 0.55, and the flag's near edge lies inside
        // the pole, so neither joint shows a gap.
        builder.Cylinder({0, 0.5f, 0}, {0, 1.3f, 0}, 0.04f, palette::kWhite, 8);
        builder.Box({0.28f, 1.6f, 0}, {0.26f, 0.16f, 0.02f}, palette::kSunYellow);
        return Single("RopeEndBuoy", builder.Build(), Plastic(0.5f));
    });
}

Model BuildBowlingPin() {
    return WithCoarse([](bool coarse) {
        // Side profile of a pin: height and radius pairs from the foot up.
        const std::array<glm::vec2, 14> profile{{{0.0f, 0.0f}, {0.0f, 0.1f}, {0.05f, 0.13f}, {0.18f, 0.17f}, {0.3f, 0.175f},
                                                 {0.42f, 0.15f}, {0.55f, 0.09f}, {0.62f, 0.075f}, {0.68f, 0.08f},
                                                 {0.76f, 0.1f}, {0.83f, 0.095f}, {0.88f, 0.07f}, {0.9f, 0.035f}, {0.905f, 0.0f}}};
        std::vector<LoftSection> sections;
        // One radius serves both directions, so the pin is round. The first two points share
        // height 0 and close the foot with a flat disc.
        for (const glm::vec2& p : profile) sections.push_back({p.x, {0, 0}, {p.y, p.y}});
        MeshBuilder builder;
        builder.Loft({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, sections, Segments(28, coarse), [&](float fraction, float, float) {
            const float height = fraction * 0.905f;
            const bool stripe = (height > 0.57f && height < 0.6f) || (height > 0.63f && height < 0.66f);
            return stripe ? palette::kRed : palette::kWhite;
        });
        return Single("BowlingPin", builder.SmoothNormals().Build(), Plastic(0.6f));
    });
}

Model BuildHoop() {
    return WithCoarse([](bool coarse) {
        MeshBuilder builder;
        // 72 segments round make six to each of the twelve bands; the coarse hoop keeps two.
        builder.Torus({0, 0, 0}, {0, 0, 1}, 1.0f, 0.08f, [](float turn) {
            // Twelve bands cycle through three colours: a turn of 0.3 gives 3.6, band 3, so red. A
            // full turn gives 12, red again, matching the start at the seam.
            const int band = static_cast<int>(turn * 12.0f) % 3;
            return band == 0 ? palette::kRed : (band == 1 ? palette::kWhite : palette::kSunYellow);
        }, coarse ? 24 : 72, coarse ? 6 : 14);
        return Single("Hoop", builder.Build(), Plastic(0.5f));
    });
}

Model BuildCoin() {
    return WithCoarse([](bool coarse) {
        MeshBuilder builder;
        AddCoin(builder, {0, 0, 0}, {0, 0, 1}, coarse);
        return Single("Coin", builder.Build(), Metal());
    });
}

Model BuildBooster() {
    return WithCoarse([](bool coarse) {
        MeshBuilder builder;
        // The coarse orb keeps more segments than Segments would give, 16 instead of 9, as its
        // outline is the prop's main shape.
        builder.Ellipsoid({0, 0, 0}, glm::vec3(0.3f), palette::kTeal, coarse ? 16 : 28, coarse ? 10 : 18);
        // An up arrow standing through the orb.
        builder.Cylinder({0, -0.42f, 0}, {0, 0.5f, 0}, 0.07f, palette::kOrange, Segments(16, coarse));
        // The head runs from 0.08 to 0.42, mirroring the shaft's foot at -0.42, so both ends show
        // 0.12 beyond the orb. The tiny 0.001 step makes a flat underside while keeping the
        // sections in increasing order.
        builder.Loft({0, 0.08f, 0}, {0, 1, 0}, {1, 0, 0},
                     {{0.0f, {0, 0}, {0, 0}}, {0.001f, {0, 0}, {0.17f, 0.17f}}, {0.34f, {0, 0}, {0, 0}}}, Segments(20, coarse),
                     [](float, float, float) { return palette::kOrange; });
        Material glow = Plastic(0.7f);
        // Orb and arrow are one part, so this glow tints both.
        glow.emissive = {0.05f, 0.25f, 0.22f};
        return Single("Booster", builder.Build(), glow);
    });
}

Model BuildHealPickup() {
    MeshBuilder builder;
    builder.Box({0, 0, 0}, {0.28f, 0.28f, 0.14f}, palette::kWhite);
    for (float side : {-1.0f, 1.0f}) {
        // Each bar spans 0.13 to 0.17 in depth and the box's face is at 0.14, so the cross is sunk
        // slightly and stands 0.03 proud.
        builder.Box({0, 0, side * 0.15f}, {0.16f, 0.05f, 0.02f}, palette::kRed);
        builder.Box({0, 0, side * 0.15f}, {0.05f, 0.16f, 0.02f}, palette::kRed);
    }
    Material m = Plastic(0.4f);
    m.emissive = {0.08f, 0.02f, 0.02f};
    return Single("HealPickup", builder.Build(), m);
}

Model BuildRewardCoins() {
    return WithCoarse([](bool coarse) {
        MeshBuilder builder;
        for (int i = 0; i < 4; ++i) {
            // The 0.055 pitch is less than the 0.07 thickness of the rims, so stacked coins sink
            // slightly into each other and show no gaps. Every other coin shifts by 0.02 for an
            // uneven pile.
            AddCoin(builder, {0.02f * static_cast<float>(i % 2), 0.03f + 0.055f * static_cast<float>(i), 0}, {0, 1, 0}, coarse);
        }
        // A fifth coin stands nearly on edge beside the stack, since its normal points mostly
        // along z.
        AddCoin(builder, {0.3f, 0.27f, 0.05f}, glm::normalize(glm::vec3(0.2f, 0.3f, 1.0f)), coarse);
        return Single("RewardCoins", builder.Build(), Metal());
    });
}

}  // namespace dp::game
