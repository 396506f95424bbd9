/*
 * Builds a jointed figure from lofted tubes and ellipsoids and sets its joints to one of two
 * poses. One template makes the six parts, with the torso first as the root and the head and limbs
 * hanging from it, then poses them before returning. BuildTrainer runs that template twice, once
 * at full detail and once with fewer segments for the coarse meshes. Posing finds parts by name
 * and changes only transforms, so a finished model can be posed again.
 */
#include "game/art/Trainer.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Rotation.h"
#include "game/art/MeshBuilder.h"
#include "game/art/Palette.h"

namespace dp::game {

namespace {

constexpr float kHipHeight = 0.95f;

// The lambda copies both colours and the split, so it stays valid after the arguments are gone. A
// fraction equal to the split already takes the second colour: with 0.35, sleeves cover everything
// below 0.35 and skin starts there.
LoftColour Bands(float split, const glm::vec4& before, const glm::vec4& after) {
    return [=](float fraction, float, float) { return fraction < split ? before : after; };
}

// A limb hanging down from its pivot: a soft tube closed at both ends.
MeshData Limb(float length, float topRadius, float bottomRadius, const LoftColour& colour, int around) {
    // The zero-radius sections here and after the loop close the ends. The nine rings between stay
    // 0.03 inside them, so a 0.58 arm has rings from 0.03 to 0.55; a length of 0.06 or less would
    // break their increasing order.
    std::vector<LoftSection> sections{{0.0f, {0, 0}, {0, 0}}};
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        const float r = topRadius + (bottomRadius - topRadius) * t;
        sections.push_back({0.03f + t * (length - 0.06f), {0, 0}, {r, r}});
    }
    sections.push_back({length, {0, 0}, {0, 0}});
    MeshBuilder builder;
    builder.Loft({0, 0, 0}, {0, -1, 0}, {1, 0, 0}, sections, around, colour);
    return builder.SmoothNormals().Build();
}

Material Cloth() {
    Material m;
    m.specular = 0.12f;
    m.shininess = 12.0f;
    return m;
}

// The trainer's parts; `cut` turns a close-up segment count into the one to use.
template <typename Cut>
Model TrainerModel(TrainerPose pose, Cut cut) {
    Model model;
    model.name = "Trainer";
    const glm::vec4 shirt = palette::kTeal;
    const glm::vec4 shorts = palette::kNavy;
    const glm::vec4 skin = palette::kSkin;

    std::vector<LoftSection> torsoSections{{0.0f, {0, 0}, {0, 0}}};
    // Half-widths from hips to shoulders; the loop's 8 and the divisor 7 must follow the entry
    // count. Depth is 62% of width, so 0.21 gives about 0.13.
    const float widths[] = {0.17f, 0.19f, 0.18f, 0.17f, 0.19f, 0.21f, 0.2f, 0.15f};
    for (int i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i) / 7.0f;
        torsoSections.push_back({0.02f + t * 0.58f, {0, 0}, {widths[i], widths[i] * 0.62f}});
    }
    torsoSections.push_back({0.63f, {0, 0}, {0, 0}});
    MeshBuilder torso;
    torso.Loft({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, torsoSections, cut(24), [&](float f, float, float cosine) {
        if (f < 0.22f) return shorts;
        // A white chest stripe on the shirt.
        return (f > 0.55f && f < 0.66f && cosine > -2.0f) ? palette::kWhite : shirt;
    });
    torso.SmoothNormals();
    // Must stay the first part pushed: the others name index 0 as their parent.
    model.parts.push_back({"Torso", torso.Build(), {0, kHipHeight, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), Cloth(), "", -1});

    MeshBuilder head;
    head.Cylinder({0, -0.02f, 0}, {0, 0.1f, 0}, 0.055f, skin, cut(14));
    head.Ellipsoid({0, 0.17f, 0}, {0.125f, 0.145f, 0.13f}, skin, cut(24), cut(16));
    head.Ellipsoid({0, 0.255f, -0.01f}, {0.135f, 0.075f, 0.14f}, palette::kRed, cut(24), cut(12));       // cap crown
    head.Ellipsoid({0, 0.235f, 0.12f}, {0.11f, 0.018f, 0.09f}, palette::kRed, cut(20), cut(8));          // cap peak
    for (float side : {-1.0f, 1.0f}) {
        // The eye centres lie almost on the skull's surface, so only a thin front cap shows.
        head.Ellipsoid({side * 0.045f, 0.18f, 0.118f}, {0.016f, 0.022f, 0.012f}, palette::kInk, cut(10), cut(8));
        head.Ellipsoid({side * 0.075f, 0.135f, 0.105f}, {0.025f, 0.016f, 0.01f}, palette::kPink, cut(10), cut(8));   // cheeks
    }
    head.Ellipsoid({0, 0.115f, 0.122f}, {0.04f, 0.011f, 0.01f}, Hex(0xB5523B), cut(12), cut(6));             // smile
    model.parts.push_back({"Head", head.SmoothNormals().Build(), {0, 0.62f, 0}, {1, 0, 0, 0}, glm::vec3(1.0f), Cloth(), "", 0});

    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder arm;
        arm.Append(Limb(0.58f, 0.058f, 0.045f, Bands(0.35f, shirt, skin), cut(18)));
        arm.Ellipsoid({0, -0.6f, 0}, {0.05f, 0.06f, 0.045f}, skin, cut(14), cut(10));
        // These names must match those in ApplyTrainerPose, which silently skips a part it can't
        // find.
        model.parts.push_back({side < 0 ? "LeftArm" : "RightArm", arm.Build(), {side * 0.235f, 0.54f, 0}, {1, 0, 0, 0},
                               glm::vec3(1.0f), Cloth(), "", 0});
    }
    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder leg;
        leg.Append(Limb(0.86f, 0.08f, 0.055f, Bands(0.22f, shorts, skin), cut(18)));
        // The shoe's top at -0.85 overlaps the leg's end at -0.86, hiding the join, and its centre
        // is moved forward to form toes.
        leg.Ellipsoid({0, -0.9f, 0.05f}, {0.065f, 0.05f, 0.12f}, palette::kWhite, cut(14), cut(10));   // sneaker
        model.parts.push_back({side < 0 ? "LeftLeg" : "RightLeg", leg.Build(), {side * 0.1f, 0.03f, 0}, {1, 0, 0, 0},
                               glm::vec3(1.0f), Cloth(), "", 0});
    }
    ApplyTrainerPose(model, pose);
    return model;
}

}  // namespace

Model BuildTrainer(TrainerPose pose) {
    // Full detail keeps counts as they are. The coarse pass takes about 45%, rounded, but at least
    // 5: 24 becomes 11, while 6 would give 3 and is raised to 5.
    Model model = TrainerModel(pose, [](int n) { return n; });
    // Seen from the pool the trainer is mostly small on screen.
    model.TakeCoarseMeshes(TrainerModel(pose, [](int n) { return std::max(5, (n * 9 + 10) / 20); }));
    return model;
}

// Angles are in degrees. Both poses set the torso position and all six rotations, so nothing is
// left over when switching.
void ApplyTrainerPose(Model& trainer, TrainerPose pose) {
    auto set = [&](const char* name, const glm::vec3& euler) {
        const int index = trainer.FindPart(name);
        if (index >= 0) trainer.parts[static_cast<std::size_t>(index)].rotation = QuatFromEuler(euler);
    };
    const int torso = trainer.FindPart("Torso");
    if (pose == TrainerPose::Standing) {
        if (torso >= 0) trainer.parts[static_cast<std::size_t>(torso)].position = {0, kHipHeight, 0};
        set("Torso", {0, 0, 0});
        set("Head", {-4, 0, 0});
        set("LeftArm", {0, 0, -10});
        set("RightArm", {-20, 0, 150});   // waving to the crowd
        set("LeftLeg", {0, 0, 0});
        set("RightLeg", {0, 0, 0});
        return;
    }
    // Face down, head towards +z, arms stretched ahead, legs kicking apart.
    if (torso >= 0) trainer.parts[static_cast<std::size_t>(torso)].position = {0, 0.15f, -0.6f};
    set("Torso", {90, 0, 0});
    set("Head", {-50, 0, 0});
    set("LeftArm", {180, 0, -12});
    set("RightArm", {160, 0, 12});
    set("LeftLeg", {12, 0, -4});
    set("RightLeg", {-12, 0, 4});
}

}  // namespace dp::game
