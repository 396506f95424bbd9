/*
 * Builds the fish and the shark from lofted spindles, fins and ellipsoids, split into parts that
 * can be turned on their own. Spindle shapes and colours a body or tail; FishModel and SharkModel
 * add the details and hang the moving parts on the body. Both take a Detail, and the public
 * functions call them twice, close and far, to get one model with two sets of meshes. Callers pose
 * parts by index, so the order in which parts are pushed matters.
 */
#include "game/art/SeaCreatures.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/art/MeshBuilder.h"
#include "game/art/Palette.h"

namespace dp::game {

namespace {

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// How finely a creature is built: close up, or for when it is small on screen.
struct Detail {
    int bodySteps;    // sections along a body
    int bodyAround;   // segments round one
    int finAround;
    int finSteps;
    int eyeAround;
    int eyeRings;
};
// With 16 body steps a spindle has 15 rings between its two closed ends; the far version has 7.
constexpr Detail kCloseDetail{16, 24, 14, 9, 10, 8};
constexpr Detail kFarDetail{8, 10, 6, 4, 6, 4};

// A spindle-shaped body from `tail` to `nose` along z with a belly blend.
MeshData Spindle(float tail, float nose, float halfWidth, float halfHeight, float fullAt, const glm::vec4& back,
                 const glm::vec4& belly, float pivotZ, const Detail& detail) {
    // Sections of zero size at tail and nose close the body. Subtracting `pivotZ` puts that point
    // of the body at z = 0, the point a part turns about.
    std::vector<LoftSection> sections{{tail - pivotZ, {0, 0}, {0, 0}}};
    const int steps = detail.bodySteps;
    for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Rounded front, long taper behind the widest point.
        const float shape = t < fullAt ? std::pow(std::sin(t / fullAt * 1.5707963f), 0.8f)
                                       : std::sqrt(std::max(1.0f - std::pow((t - fullAt) / (1.0f - fullAt), 2.2f), 0.0f));
        // Both curves reach 1 at `fullAt`, so they join without a step. The floor guards against
        // needle-thin rings at finer steps; at 16 steps the thinnest, next to the tip of the
        // shark's tail, is still about 0.17 of full size.
        const float taper = std::max(shape, 0.08f);
        sections.push_back({tail + (nose - tail) * t - pivotZ, {0, 0}, {halfWidth * taper, halfHeight * taper}});
    }
    sections.push_back({nose - pivotZ, {0, 0}, {0, 0}});
    MeshBuilder builder;
    builder.Loft({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, sections, detail.bodyAround,
                 [&](float, float sine, float) { return Mix(back, belly, (0.1f - sine) / 0.5f); });
    return builder.SmoothNormals().Build();
}

Material Shiny() {
    Material m;
    m.specular = 0.6f;
    m.shininess = 40.0f;
    return m;
}

Model FishModel(const Detail& d) {
    Model model;
    model.name = "Fish";
    const glm::vec4 back = palette::kOrange;
    const glm::vec4 belly = palette::kSunYellow;
    MeshBuilder body;
    body.Append(Spindle(-0.22f, 0.26f, 0.07f, 0.12f, 0.6f, back, belly, 0.0f, d));
    body.Fin({0, 0.1f, -0.02f}, {0, 1, -0.4f}, {0, 0, 1}, 0.09f, 0.16f, 0.05f, 0.08f, 0.02f, back, d.finAround, d.finSteps);
    for (float side : {-1.0f, 1.0f}) {
        body.Ellipsoid({side * 0.045f, 0.03f, 0.16f}, {0.02f, 0.024f, 0.024f}, palette::kWhite, d.eyeAround, d.eyeRings);
        // The pupil reaches x = 0.068 and the white 0.065, so it just shows through. The lower
        // limits matter for the far fish, where 4 rings less 2 would leave too few.
        body.Ellipsoid({side * 0.058f, 0.03f, 0.165f}, {0.01f, 0.013f, 0.013f}, palette::kInk, std::max(d.eyeAround - 2, 4),
                       std::max(d.eyeRings - 2, 3));
    }
    model.parts.push_back({"Body", body.Build(), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), Shiny(), "", -1});
    MeshBuilder tail;
    for (float side : {-1.0f, 1.0f}) {
        tail.Fin({0, 0, 0.01f}, glm::normalize(glm::vec3(0.0f, side * 0.8f, -1.0f)), {0, -side, 1}, 0.16f, 0.08f, 0.06f,
                 0.02f, 0.02f, back, d.finAround, d.finSteps);
    }
    // The pivot at z = -0.2 lies just inside the body, which ends at -0.22, so the joint stays
    // covered as the tail swings.
    model.parts.push_back({"Tail", tail.SmoothNormals().Build(), {0, 0, -0.2f}, {1, 0, 0, 0}, glm::vec3(1.0f), Shiny(), "", 0});
    return model;
}

Model SharkModel(const Detail& d) {
    Model model;
    model.name = "Shark";
    const glm::vec4 back = Hex(0x5E7B94);
    const glm::vec4 belly = Hex(0xF4F7FA);
    MeshBuilder body;
    body.Append(Spindle(-1.0f, 1.6f, 0.36f, 0.42f, 0.55f, back, belly, 0.0f, d));
    body.Fin({0, 0.36f, 0.25f}, glm::normalize(glm::vec3(0.0f, 1.0f, -0.35f)), {0, 0, 1}, 0.6f, 0.65f, 0.1f, 0.5f, 0.08f, back,
             d.finAround, d.finSteps);
    for (float side : {-1.0f, 1.0f}) {
        body.Fin({side * 0.28f, -0.2f, 0.55f}, glm::normalize(glm::vec3(side, -0.45f, -0.6f)), {0, 0, 1}, 0.7f, 0.4f,
                 0.1f, 0.35f, 0.06f, back, d.finAround, d.finSteps);
        body.Ellipsoid({side * 0.2f, 0.1f, 1.18f}, {0.035f, 0.04f, 0.04f}, palette::kInk, d.eyeAround, d.eyeRings);
    }
    model.parts.push_back({"Body", body.Build(), {0, 0, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), Shiny(), "", -1});

    MeshBuilder tail;
    // Placed at z = -0.95, this spindle runs from -1.85 to -0.85 in body space. It overlaps the
    // body's end at -1.0, which hides the seam when the tail turns.
    tail.Append(Spindle(-0.9f, 0.1f, 0.1f, 0.13f, 0.9f, back, belly, 0.0f, d));
    tail.Fin({0, 0.05f, -0.8f}, glm::normalize(glm::vec3(0.0f, 1.0f, -0.7f)), {0, 0, 1}, 0.75f, 0.32f, 0.08f, 0.3f, 0.07f, back,
             d.finAround, d.finSteps);
    tail.Fin({0, -0.05f, -0.8f}, glm::normalize(glm::vec3(0.0f, -1.0f, -0.6f)), {0, 0, 1}, 0.45f, 0.26f, 0.07f, 0.2f, 0.06f, back,
             d.finAround, d.finSteps);
    model.parts.push_back({"Tail", tail.SmoothNormals().Build(), {0, 0, -0.95f}, {1, 0, 0, 0}, glm::vec3(1.0f), Shiny(), "", 0});

    MeshBuilder jaw;
    // The open mouth, seen from the front.
    jaw.Ellipsoid({0, 0, 0}, {0.22f, 0.05f, 0.2f}, Hex(0xC94C5A), d.bodyAround * 2 / 3, d.eyeRings);
    for (int i = -3; i <= 3; ++i) {
        // Seven teeth on a curve: the middle one sits at z = 0.14, the outer ones at x = 0.165
        // either way and z = 0.05, following the front of the mouth.
        jaw.Ellipsoid({static_cast<float>(i) * 0.055f, 0.045f, 0.14f - std::abs(static_cast<float>(i)) * 0.03f},
                      {0.014f, 0.028f, 0.012f}, palette::kWhite, std::max(d.eyeAround - 4, 4),
                      std::max(d.eyeRings - 3, 3));
    }
    model.parts.push_back({"Jaw", jaw.Build(), {0, -0.2f, 1.2f}, {1, 0, 0, 0}, glm::vec3(1.0f), Shiny(), "", 0});
    return model;
}

}  // namespace

Model BuildFish() {
    // Both detail levels come from the same function, so their parts match in number and order, as
    // the exchange of meshes needs.
    Model model = FishModel(kCloseDetail);
    model.TakeCoarseMeshes(FishModel(kFarDetail));
    return model;
}

Model BuildShark() {
    Model model = SharkModel(kCloseDetail);
    model.TakeCoarseMeshes(SharkModel(kFarDetail));
    return model;
}

}  // namespace dp::game
