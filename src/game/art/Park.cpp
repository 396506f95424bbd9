#include "game/art/Park.h"

#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "game/art/MeshBuilder.h"
#include "game/art/Palette.h"

namespace dp::game {

namespace {

// Starts from the default material and sets a low shininess for a broad, soft highlight; callers
// vary the strength.
Material Matte(float specular = 0.1f) {
    Material m;
    m.specular = specular;
    m.shininess = 16.0f;
    return m;
}

// The braces fill ModelPart in its declared field order, so reordering that struct breaks this.
// The pivot sits at the parent's origin, with no rotation and unit scale; the quaternion lists w
// first.
ModelPart Part(const char* name, MeshData mesh, const Material& material, const char* texture = "", int parent = -1) {
    return {name, std::move(mesh), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), material, texture, parent};
}

}  // namespace

Model BuildPool() {
    Model model;
    model.name = "Pool";
    const float hx = kPoolHalfWidth;
    const float hz = kPoolHalfLength;
    const float depth = kPoolDepth;
    const float tile = 0.5f;   // world size of one texture repeat
    const glm::vec4 blue = Hex(0x7CCFF0);

    MeshBuilder pool;
    pool.Quad({0, -depth, 0}, {0, 1, 0}, {1, 0, 0}, {hx, hz}, blue, {2 * hx / tile, 2 * hz / tile});
    const float rimHalfHeight = 0.12f;
    // The rim's inner face reaches a little below the deck's top and lies in the walls'
    // planes: the walls stop where it starts, so the two never cover the same strip.
    const float rimBottom = kRimTop - 2.0f * rimHalfHeight;
    const float wallHalf = (depth + rimBottom) * 0.5f;
    const float wallY = -depth + wallHalf;
    pool.Quad({0, wallY, hz}, {0, 0, -1}, {-1, 0, 0}, {hx, wallHalf}, blue, {2 * hx / tile, 2 * wallHalf / tile});
    pool.Quad({0, wallY, -hz}, {0, 0, 1}, {1, 0, 0}, {hx, wallHalf}, blue, {2 * hx / tile, 2 * wallHalf / tile});
    pool.Quad({hx, wallY, 0}, {-1, 0, 0}, {0, 0, 1}, {hz, wallHalf}, blue, {2 * hz / tile, 2 * wallHalf / tile});
    pool.Quad({-hx, wallY, 0}, {1, 0, 0}, {0, 0, -1}, {hz, wallHalf}, blue, {2 * hz / tile, 2 * wallHalf / tile});
    // A dark lane line on the floor for depth and scale.
    pool.Quad({0, -depth + 0.01f, 0}, {0, 1, 0}, {1, 0, 0}, {hx - 2.0f, 0.3f}, Hex(0x2A6FB0), {1, 1});
    model.parts.push_back(Part("Pool", pool.Build(), Matte(0.2f), "Tiles"));

    MeshBuilder rim;
    const float rimWidth = 1.2f;
    const float rimY = kRimTop - rimHalfHeight;
    rim.Box({0, rimY, hz + rimWidth * 0.5f}, {hx + rimWidth, rimHalfHeight, rimWidth * 0.5f}, palette::kWhite, 1.0f / tile);
    rim.Box({0, rimY, -hz - rimWidth * 0.5f}, {hx + rimWidth, rimHalfHeight, rimWidth * 0.5f}, palette::kWhite, 1.0f / tile);
    rim.Box({hx + rimWidth * 0.5f, rimY, 0}, {rimWidth * 0.5f, rimHalfHeight, hz}, palette::kWhite, 1.0f / tile);
    rim.Box({-hx - rimWidth * 0.5f, rimY, 0}, {rimWidth * 0.5f, rimHalfHeight, hz}, palette::kWhite, 1.0f / tile);
    model.parts.push_back(Part("Rim", rim.Build(), Matte(0.3f), "Tiles", 0));

    MeshBuilder deck;
    const float outerX = 34.0f;
    const float outerZ = 30.0f;
    const float deckHalfHeight = 0.6f;
    const float deckY = kDeckHeight - deckHalfHeight;
    const glm::vec4 sand = Hex(0xF3E3C3);
    // The slabs' faces towards the water would lie in the walls' planes and fight them for
    // depth along the waterline; the tiled walls are the pool's sides, so those faces go.
    deck.Box({0, deckY, (hz + outerZ) * 0.5f}, {outerX, deckHalfHeight, (outerZ - hz) * 0.5f}, sand, 0.25f,
             kBoxAllFaces & ~kBoxMinusZ);
    deck.Box({0, deckY, -(hz + outerZ) * 0.5f}, {outerX, deckHalfHeight, (outerZ - hz) * 0.5f}, sand, 0.25f,
             kBoxAllFaces & ~kBoxPlusZ);
    deck.Box({(hx + outerX) * 0.5f, deckY, 0}, {(outerX - hx) * 0.5f, deckHalfHeight, hz}, sand, 0.25f,
             kBoxAllFaces & ~kBoxMinusX);
    deck.Box({-(hx + outerX) * 0.5f, deckY, 0}, {(outerX - hx) * 0.5f, deckHalfHeight, hz}, sand, 0.25f,
             kBoxAllFaces & ~kBoxPlusX);
    model.parts.push_back(Part("Deck", deck.Build(), Matte(0.05f), "Tiles", 0));
    return model;
}

Model BuildStands() {
    Model model;
    model.name = "Stands";
    const glm::vec4 seatColours[] = {palette::kRed, palette::kSunYellow, palette::kPoolBlue, palette::kLeaf, palette::kOrange};
    MeshBuilder tiers;
    MeshBuilder seats;
    constexpr int kTiers = 6;
    constexpr float kHalfWidth = 12.0f;
    for (int i = 0; i < kTiers; ++i) {
        // Each tier is a solid block from the ground to its top, 0.5 higher and 0.9 farther back
        // than the one before. Tier 0 spans z 0 to -0.9 with its top at 0.5; tier 5 spans -4.5 to
        // -5.4 with its top at 3.
        const float top = 0.5f * static_cast<float>(i + 1);
        const float z = -0.9f * (static_cast<float>(i) + 0.5f);
        tiers.Box({0, top * 0.5f, z}, {kHalfWidth, top * 0.5f, 0.45f}, i % 2 == 0 ? Hex(0xFFFFFF) : Hex(0xDDEFFA));
        int seat = 0;
        // Seats start at x = -11.4 and the last lands at 11.0, which gives 29 in a row. The limit
        // of 11.6 lies well between 11.0 and the next step, 11.8, so accumulated rounding cannot
        // change the count.
        for (float x = -kHalfWidth + 0.6f; x < kHalfWidth - 0.4f; x += 0.8f, ++seat) {
            // Integer division gives blocks of three seats one colour, and adding the tier shifts
            // the pattern: seat 4 of tier 0 and seat 0 of tier 1 both take entry 1, yellow.
            const glm::vec4 colour = seatColours[(seat / 3 + i) % 5];
            // The pan's underside faces the tier and its back is inside the backrest; the
            // backrest's underside faces the pan and the tier.
            seats.Box({x, top + 0.12f, z + 0.05f}, {0.3f, 0.06f, 0.22f}, colour, 1.0f,
                      kBoxAllFaces & ~(kBoxMinusY | kBoxMinusZ));
            seats.Box({x, top + 0.32f, z - 0.19f}, {0.3f, 0.2f, 0.04f}, colour, 1.0f, kBoxAllFaces & ~kBoxMinusY);
        }
    }
    // A striped canopy over the back rows on four posts.
    const float back = -0.9f * kTiers;
    // The roof is 2.6 above the top tier, at 5.6. The posts use the same value as their axis
    // length, so they end inside the canopy's thickness.
    const float roofY = 0.5f * kTiers + 2.6f;
    for (float x : {-kHalfWidth + 0.3f, -4.0f, 4.0f, kHalfWidth - 0.3f}) tiers.Cylinder({x, 0, back}, {0, roofY, 0}, 0.12f, palette::kWhite, 12);
    for (int s = 0; s < 12; ++s) {
        // Twelve strips, each 2 wide, are placed by their centres, from -11 to 11, and meet edge
        // to edge.
        const float x = -kHalfWidth + (static_cast<float>(s) + 0.5f) * (2.0f * kHalfWidth / 12.0f);
        seats.Box({x, roofY, back + 1.8f}, {kHalfWidth / 12.0f, 0.06f, 2.0f}, s % 2 == 0 ? palette::kRed : palette::kWhite);
    }
    model.parts.push_back(Part("Tiers", tiers.Build(), Matte()));
    // Below the gloss the renderer highlights per pixel: on faces this small the sheen per
    // vertex looks the same, and hundreds of seats cost nothing more per pixel.
    model.parts.push_back(Part("Seats", seats.Build(), Matte(0.28f), "", 0));
    return model;
}

Model BuildTrainerPlatform() {
    Model model;
    model.name = "TrainerPlatform";
    MeshBuilder builder;
    builder.Box({0, 0.3f, 0}, {1.5f, 0.3f, 1.2f}, palette::kPoolBlue);
    builder.Box({0, 0.65f, 0}, {1.6f, 0.05f, 1.3f}, palette::kSunYellow);
    // Posts stand on the slab's top at 0.7 and rise 0.9 to the rails at 1.6. Rails run along both
    // sides and the -z edge, leaving the +z edge open.
    for (float x : {-1.45f, 1.45f}) {
        builder.Cylinder({x, 0.7f, -1.15f}, {0, 0.9f, 0}, 0.05f, palette::kWhite, 10);
        builder.Cylinder({x, 0.7f, 1.15f}, {0, 0.9f, 0}, 0.05f, palette::kWhite, 10);
        builder.Cylinder({x, 1.6f, -1.15f}, {0, 0, 2.3f}, 0.05f, palette::kWhite, 10);
    }
    builder.Cylinder({-1.45f, 1.6f, -1.15f}, {2.9f, 0, 0}, 0.05f, palette::kWhite, 10);
    for (int step = 0; step < 3; ++step) {
        builder.Box({0, 0.11f + 0.2f * static_cast<float>(step), -1.45f - 0.3f * static_cast<float>(2 - step)},
                    {0.6f, 0.1f + 0.2f * static_cast<float>(step), 0.15f}, palette::kWhite);
    }
    model.parts.push_back(Part("Platform", builder.Build(), Matte(0.3f)));
    return model;
}

// Builds a flat ring by hand as raw vertices and indices. The hole keeps the sheet away from the
// origin, where the pool is centred, and the ring lies 0.08 below the water's rest height so the
// two do not share a plane.
Model BuildSeaHorizon() {
    constexpr int kSegments = 72;
    constexpr float kInner = 40.0f;
    constexpr float kOuter = 3000.0f;
    MeshData mesh;
    const glm::vec4 sea = Hex(0x1E7FB8);
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        // Every direction adds an inner and then an outer vertex, so inner ones have even indices
        // and outer ones the odd index after. The triangles below rely on this order.
        for (float r : {kInner, kOuter}) {
            mesh.positions.push_back(dir * r + glm::vec3(0, -0.08f, 0));
            mesh.normals.emplace_back(0, 1, 0);
            mesh.colours.push_back(sea);
        }
    }
    for (int i = 0; i < kSegments; ++i) {
        const auto inner = static_cast<std::uint32_t>(2 * i);
        // The modulo joins the last segment to the first: for i = 71, next is 0, so the ring
        // closes without duplicate vertices.
        const auto next = static_cast<std::uint32_t>(2 * ((i + 1) % kSegments));
        // This order makes both triangles of the segment face up, matching the normals.
        mesh.indices.insert(mesh.indices.end(), {inner, next, inner + 1, inner + 1, next, next + 1});
    }
    Model model;
    model.name = "SeaHorizon";
    Material m = Matte(0.6f);
    m.shininess = 80.0f;
    model.parts.push_back(Part("Sea", std::move(mesh), m));
    return model;
}

Model BuildClouds() {
    Model model;
    model.name = "Clouds";
    Material m;
    m.specular = 0.0f;
    m.emissive = {0.35f, 0.37f, 0.4f};
    // Fixed placements: the same sky every run.
    const glm::vec4 puffs[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {1.1f, -0.15f, 0.2f, 0.8f}, {-1.0f, -0.2f, -0.1f, 0.75f},
                               {0.4f, 0.45f, 0.0f, 0.7f}, {-0.45f, 0.3f, 0.15f, 0.6f}};
    // One part a cloud, so the ones out of view are left out whole instead of costing their
    // vertices every frame.
    for (int c = 0; c < 9; ++c) {
        // Each step turns about 128 degrees, so consecutive clouds land on different sides of the
        // sky, while the radius cycles through 260, 305 and 350.
        const float a = static_cast<float>(c) * 0.71f * std::numbers::pi_v<float> + 0.3f;
        const float radius = 260.0f + 45.0f * static_cast<float>(c % 3);
        const glm::vec3 centre(std::cos(a) * radius, 55.0f + 12.0f * static_cast<float>((c * 5) % 4), std::sin(a) * radius);
        // Size and height both follow c modulo 4, since (c * 5) % 4 equals c % 4, so bigger clouds
        // also float higher: c = 3 has size 31 at height 91.
        const float size = 16.0f + 5.0f * static_cast<float>(c % 4);
        MeshBuilder builder;
        // Far off and overlapping: a few segments round each puff is as round as it shows.
        for (const glm::vec4& p : puffs) {
            // A puff's xyz is its offset and w its radius, both in units of the cloud's size; the
            // smaller y and z radii flatten it.
            builder.Ellipsoid(glm::vec3(p.x, p.y, p.z) * size, glm::vec3(p.w * size, p.w * size * 0.6f, p.w * size * 0.8f),
                              palette::kWhite, 12, 7);
        }
        ModelPart part = Part("", builder.Build(), m);
        part.name = "Cloud" + std::to_string(c + 1);
        // The mesh is built around its own origin and only the pivot carries the placement, so
        // each cloud can be moved or turned about its centre.
        part.position = centre;
        model.parts.push_back(std::move(part));
    }
    return model;
}

// Overwrites the sky, sun, ambient, fog, water and underwater settings of the frame. Order matters
// within it, because the sun's direction and the fog colour are read back from sky values set
// earlier.
void ApplyParkEnvironment(RenderFrame& frame) {
    frame.sky.zenithColour = {0.16f, 0.5f, 0.92f};
    frame.sky.horizonColour = {0.72f, 0.9f, 1.0f};
    frame.sky.groundColour = {0.12f, 0.45f, 0.7f};
    frame.sky.sunDirection = glm::normalize(glm::vec3(-0.45f, 0.6f, 0.65f));
    frame.sky.sunColour = {1.0f, 0.96f, 0.82f};
    frame.sky.sunSizeDegrees = 2.5f;
    // The sky stores the direction towards the sun, about 37 degrees above the horizon, while the
    // light stores the way its rays travel, hence the minus sign.
    frame.sun.direction = -frame.sky.sunDirection;
    frame.sun.colour = {1.0f, 0.96f, 0.88f};
    frame.sun.intensity = 0.75f;
    frame.ambient = {0.56f, 0.6f, 0.66f};   // generous fill light: shaded sides stay colourful
    frame.fog.enabled = true;
    // Matching the horizon lets distant sea fade into the sky; the fog ends at 900, far inside the
    // sea's outer radius of 3000, so the ring's edge does not show.
    frame.fog.colour = frame.sky.horizonColour;
    frame.fog.startDistance = 90.0f;
    frame.fog.endDistance = 900.0f;

    WaterSurface& water = frame.water;
    water.enabled = true;
    water.height = 0.0f;
    water.centre = {0.0f, 0.0f};
    water.size = {160.0f, 160.0f};
    water.shallowColour = {0.22f, 0.78f, 0.88f, 0.72f};
    water.deepColour = {0.06f, 0.42f, 0.7f, 0.92f};
    water.waveAmplitude = 0.07f;
    water.waveLength = 5.0f;
    water.waveSpeed = 1.1f;
    water.textureScale = {0.14f, 0.14f};

    frame.underwater.tint = {0.5f, 0.85f, 0.9f};
    frame.underwater.fogColour = {0.1f, 0.42f, 0.5f};
    frame.underwater.fogDensity = 0.07f;
}

}  // namespace dp::game
