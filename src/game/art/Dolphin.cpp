/*
 * Builds the dolphin as seven jointed parts from one table of body cross-sections. ProfileAt
 * smooths that table, BodySegment lofts a stretch of it around a joint pivot, and DolphinModel
 * adds the flukes, plus eyes, flippers and a dorsal fin that are placed by the same profile and so
 * follow a change of body shape. A part names its parent by index in the list, which makes the
 * push order matter. BuildDolphin runs the construction twice, at close and at far detail, and
 * joins the results.
 */
#include "game/art/Dolphin.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/art/MeshBuilder.h"
#include "game/art/Palette.h"

namespace dp::game {

namespace {

// The body's side profile from tail end to beak tip: z, half width, half height, centre height.
struct ProfileKey { float z, rx, ry, y; };
// Rows must rise in z, because ProfileAt searches them in order and divides by the gap between
// neighbours. The tail end keeps a small radius and is closed by BodySegment; the last row has
// radius zero and forms the beak tip.
constexpr std::array<ProfileKey, 15> kProfile{{
    {-1.18f, 0.035f, 0.04f, 0.0f},
    {-1.05f, 0.055f, 0.075f, 0.0f},
    {-0.85f, 0.085f, 0.115f, 0.01f},
    {-0.65f, 0.14f, 0.165f, 0.01f},
    {-0.40f, 0.22f, 0.245f, 0.0f},
    {-0.15f, 0.28f, 0.30f, 0.0f},
    {0.10f, 0.31f, 0.33f, 0.01f},
    {0.35f, 0.30f, 0.32f, 0.02f},
    {0.58f, 0.25f, 0.27f, 0.02f},
    {0.74f, 0.18f, 0.19f, 0.0f},
    {0.82f, 0.12f, 0.11f, -0.04f},
    {0.90f, 0.085f, 0.07f, -0.06f},
    {1.02f, 0.06f, 0.05f, -0.065f},
    {1.10f, 0.04f, 0.035f, -0.065f},
    {1.13f, 0.0f, 0.0f, -0.065f},
}};

// Joints in body z. Child parts are placed by differences of these: the flukes sit at -1.13 -
// (-0.75) = -0.38 from the tail's pivot.
constexpr float kRearPivotZ = 0.0f;
constexpr float kTailPivotZ = -0.75f;
constexpr float kFlukePivotZ = -1.13f;
constexpr float kJointOverlap = 0.06f;   // parts overlap at joints so bending opens no gap

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t * t);
}

// Finds the span holding z and interpolates in it; z beyond the table takes an end row. For z =
// 0.42 the search stops at row 0.35, the next row is 0.58, and t = 0.07 / 0.23, about 0.30.
ProfileKey ProfileAt(float z) {
    z = std::clamp(z, kProfile.front().z, kProfile.back().z);
    std::size_t i = 0;
    while (i + 2 < kProfile.size() && kProfile[i + 1].z < z) ++i;
    // The first and last spans have no outer neighbour, so the end row is used twice.
    const ProfileKey& a = kProfile[i > 0 ? i - 1 : 0];
    const ProfileKey& b = kProfile[i];
    const ProfileKey& c = kProfile[i + 1];
    const ProfileKey& d = kProfile[std::min(i + 2, kProfile.size() - 1)];
    const float t = (z - b.z) / std::max(c.z - b.z, 1e-6f);
    // This kind of curve can overshoot its points, so the radii are floored at zero.
    return {z, std::max(CatmullRom(a.rx, b.rx, c.rx, d.rx, t), 0.0f), std::max(CatmullRom(a.ry, b.ry, c.ry, d.ry, t), 0.0f),
            CatmullRom(a.y, b.y, c.y, d.y, t)};
}

// Also accepts edge0 above edge1, and then rises as x falls, which SkinColour relies on. The edges
// must differ.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

// Body skin colour at a body z and angle: dark back, light belly with a soft wavy line,
// and the orca's white patch behind the eye.
glm::vec4 SkinColour(const DolphinScheme& scheme, float z, float sine, float cosine) {
    const float line = -0.15f + 0.08f * std::sin(z * 7.0f);
    // At z = 0 the line is -0.15: sine -0.03 and above is pure back, -0.35 and below pure belly,
    // and -0.19 an even mix.
    glm::vec4 colour = Mix(scheme.back, scheme.belly, SmoothStep(line + 0.12f, line - 0.2f, sine));
    // Darkens the crest: at full strength it leaves 0.4 + 0.6 * 0.82 = 0.892 of the back colour.
    colour = Mix(colour, scheme.back * 0.82f, SmoothStep(0.55f, 0.95f, sine) * 0.6f);
    if (scheme.hasEyePatch) {
        // An ellipse over z 0.38 to 0.62, behind the eye centred at 0.66. The sign of cosine is
        // ignored, so both flanks get one.
        const float dz = (z - 0.5f) / 0.12f;
        const float ds = (sine - 0.3f) / 0.22f;
        if (dz * dz + ds * ds < 1.0f && std::abs(cosine) > 0.3f) colour = scheme.patch;
    }
    // The 0.82 scaling above also reaches alpha, so full opacity is restored here.
    colour.a = 1.0f;
    return colour;
}

// How finely the surfaces are cut: close up, and for a dolphin small on screen.
struct Detail {
    int around;          // body segments around
    float step;          // body length between sections
    int eye, eyeRings, glint, glintRings;
    int flukeHub, flukeHubRings;
    int finAround, finSteps;
};
constexpr Detail kCloseDetail{32, 0.04f, 16, 10, 8, 6, 16, 8, 14, 9};
constexpr Detail kFarDetail{14, 0.09f, 8, 5, 5, 4, 8, 5, 8, 5};

// A loft of the body profile between two z values, placed relative to a pivot z. Where a
// part reaches into its neighbour (outside ownFrom..ownTo) it is slightly thinner, so the
// two surfaces never coincide and the joint shows no flickering seam.
MeshData BodySegment(const DolphinScheme& scheme, const Detail& detail, float zFrom, float zTo, float pivotZ, float ownFrom,
                     float ownTo) {
    std::vector<LoftSection> sections;
    // The front part is 1.19 long, which gives 29 steps close up and 13 at far detail.
    const int steps = std::max(4, static_cast<int>((zTo - zFrom) / detail.step));
    for (int i = 0; i <= steps; ++i) {
        const float z = zFrom + (zTo - zFrom) * static_cast<float>(i) / static_cast<float>(steps);
        const ProfileKey p = ProfileAt(z);
        const float inset = (z < ownFrom - 1e-4f || z > ownTo + 1e-4f) ? 0.96f : 1.0f;
        sections.push_back({z - pivotZ, {0.0f, p.y}, {p.rx * inset, p.ry * inset}});
    }
    // Close the open ends just inside the neighbouring part.
    if (sections.front().radius.x > 0.0f) {
        // Loft turns a section of zero radius into a single point and closes the end with a fan of
        // triangles.
        sections.insert(sections.begin(), {sections.front().along - 0.01f, sections.front().offset, {0.0f, 0.0f}});
    }
    if (sections.back().radius.x > 0.0f) {
        sections.push_back({sections.back().along + 0.01f, sections.back().offset, {0.0f, 0.0f}});
    }
    MeshBuilder builder;
    // Loft reports a fraction of its length; turning it back into body z lets the skin pattern
    // carry on from part to part.
    builder.Loft({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, sections, detail.around, [&](float fraction, float sine, float cosine) {
        return SkinColour(scheme, zFrom + (zTo - zFrom) * fraction, sine, cosine);
    });
    // Loft's own normals point straight out from the axis and ignore the taper, so they are
    // recomputed from the triangles.
    return builder.SmoothNormals().Build();
}

Material SkinMaterial() {
    Material material;
    material.specular = 0.55f;
    material.shininess = 36.0f;
    return material;
}

}  // namespace

DolphinScheme SchemeOf(DolphinColours colours) {
    switch (colours) {
        case DolphinColours::ClassicGrey: return {Hex(0x6F8FA8), Hex(0xEEF4F8), Hex(0x5C7C96), Hex(0xEEF4F8)};
        case DolphinColours::Pink: return {Hex(0xFF7FA8), Hex(0xFFE6EE), Hex(0xF0628F), Hex(0xFFE6EE)};
        case DolphinColours::Blue: return {Hex(0x2E86DE), Hex(0xDDF0FF), Hex(0x1F6FC0), Hex(0xDDF0FF)};
        case DolphinColours::Gold: return {Hex(0xF5B700), Hex(0xFFF3C4), Hex(0xE09B00), Hex(0xFFF3C4)};
        case DolphinColours::Orca: return {Hex(0x1E2230), Hex(0xFAFAFA), Hex(0x1E2230), Hex(0xFAFAFA), true};
        case DolphinColours::Rival: return {Hex(0x8E5CF7), Hex(0xF0E8FF), Hex(0x7444E0), Hex(0xF0E8FF)};
    }
    return {Hex(0x6F8FA8), Hex(0xEEF4F8), Hex(0x5C7C96), Hex(0xEEF4F8)};
}

std::string_view NameOf(DolphinColours colours) {
    switch (colours) {
        case DolphinColours::ClassicGrey: return "ClassicGrey";
        case DolphinColours::Pink: return "Pink";
        case DolphinColours::Blue: return "Blue";
        case DolphinColours::Gold: return "Gold";
        case DolphinColours::Orca: return "Orca";
        case DolphinColours::Rival: return "Rival";
    }
    return "Unknown";
}

namespace {

Model DolphinModel(const DolphinScheme& scheme, const Detail& detail) {
    Model model;
    const Material skin = SkinMaterial();

    // Body front with the eyes: big, dark and shiny reads friendly at phone sizes.
    MeshBuilder front;
    front.Append(BodySegment(scheme, detail, kRearPivotZ - kJointOverlap, kProfile.back().z, 0.0f, kRearPivotZ, kProfile.back().z));
    const float eyeZ = 0.66f;
    const ProfileKey atEye = ProfileAt(eyeZ);
    for (float side : {-1.0f, 1.0f}) {
        const float angle = 0.22f;
        // A skin point 0.22 radians above the widest line. The eyeball is pulled in to 96% of that
        // width to sit partly in the head, while the glint is pushed outwards.
        const glm::vec3 surface(side * atEye.rx * std::cos(angle), atEye.y + atEye.ry * std::sin(angle), eyeZ);
        front.Ellipsoid(surface * glm::vec3(0.96f, 1.0f, 1.0f), {0.035f, 0.042f, 0.045f}, palette::kInk, detail.eye, detail.eyeRings);
        front.Ellipsoid(surface + glm::vec3(side * 0.025f, 0.018f, 0.012f), {0.011f, 0.011f, 0.011f}, palette::kWhite, detail.glint, detail.glintRings);
    }
    model.parts.push_back({"BodyFront", front.Build(), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), skin, "", -1});

    model.parts.push_back({"BodyRear", BodySegment(scheme, detail, kTailPivotZ - kJointOverlap, kRearPivotZ + kJointOverlap, kRearPivotZ,
                                                       kTailPivotZ - kJointOverlap, kRearPivotZ),
                           {0, 0, kRearPivotZ}, {1, 0, 0, 0}, glm::vec3(1.0f), skin, "", 0});

    model.parts.push_back({"Tail", BodySegment(scheme, detail, kProfile.front().z, kTailPivotZ + kJointOverlap, kTailPivotZ, kProfile.front().z,
                                       kTailPivotZ),
                           {0, 0, kTailPivotZ - kRearPivotZ}, {1, 0, 0, 0}, glm::vec3(1.0f), skin, "", 1});

    MeshBuilder flukes;
    for (float side : {-1.0f, 1.0f}) {
        flukes.Fin({side * 0.02f, 0, 0.02f}, glm::normalize(glm::vec3(side, 0.0f, -0.3f)), {0, 0, 1}, 0.44f, 0.26f, 0.09f,
                   0.2f, 0.05f, scheme.fins, detail.finAround, detail.finSteps);
    }
    // The fluke roots start 0.02 to either side of the middle; this hub bridges them.
    flukes.Ellipsoid({0, 0, 0.0f}, {0.06f, 0.035f, 0.1f}, scheme.fins, detail.flukeHub, detail.flukeHubRings);
    model.parts.push_back({"Flukes", flukes.SmoothNormals().Build(), {0, 0, kFlukePivotZ - kTailPivotZ}, {1, 0, 0, 0},
                           glm::vec3(1.0f), skin, "", 2});

    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder flipper;
        flipper.Fin({0, 0, 0}, glm::normalize(glm::vec3(side, -0.6f, -0.35f)), {0, 0, 1}, 0.42f, 0.2f, 0.07f, 0.15f,
                    0.05f, scheme.fins, detail.finAround, detail.finSteps);
        const ProfileKey at = ProfileAt(0.42f);
        // 0.78 of the half width and 0.55 of the half height lie inside the skin ellipse (0.61 +
        // 0.30 = 0.91, below 1), so the flipper's root stays buried.
        model.parts.push_back({side < 0.0f ? "LeftFlipper" : "RightFlipper", flipper.SmoothNormals().Build(),
                               {side * at.rx * 0.78f, at.y - at.ry * 0.55f, 0.42f}, {1, 0, 0, 0}, glm::vec3(1.0f), skin,
                               "", 0});
    }

    MeshBuilder dorsal;
    dorsal.Fin({0, 0, 0}, glm::normalize(glm::vec3(0.0f, 1.0f, -0.2f)), {0, 0, 1}, 0.38f, 0.44f, 0.07f, 0.32f, 0.07f,
               scheme.fins, detail.finAround, detail.finSteps);
    const ProfileKey atFin = ProfileAt(-0.12f);
    // Set at 85% of the half height so the root is sunk in the back. The parent is BodyRear, so z
    // is measured from that pivot.
    model.parts.push_back({"DorsalFin", dorsal.SmoothNormals().Build(), {0, atFin.y + atFin.ry * 0.85f, -0.12f - kRearPivotZ},
                           {1, 0, 0, 0}, glm::vec3(1.0f), skin, "", 1});
    return model;
}

}  // namespace

Model BuildDolphin(DolphinColours colours) {
    const DolphinScheme scheme = SchemeOf(colours);
    Model model = DolphinModel(scheme, kCloseDetail);
    model.name = std::string("Dolphin") + std::string(NameOf(colours));
    // Both models come from the same function, so their parts match in number and order.
    model.TakeCoarseMeshes(DolphinModel(scheme, kFarDetail));
    return model;
}

}  // namespace dp::game
