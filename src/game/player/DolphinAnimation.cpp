#include "game/player/DolphinAnimation.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "game/art/Model.h"

namespace dp::game {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Where each named part sits and rests, so clips can turn parts relative to their rest.
struct PartInfo {
    std::string path;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool present = false;
};

struct Rig {
    PartInfo bodyFront, bodyRear, tail, flukes, leftFlipper, rightFlipper, dorsalFin;

    void Turn(Pose& pose, const PartInfo& part, const glm::vec3& eulerDegrees) const {
        if (part.present) pose.SetRotation(part.path, part.restRotation * QuatFromEuler(eulerDegrees));
    }
    void Offset(Pose& pose, const PartInfo& part, const glm::vec3& offset) const {
        if (part.present) pose.SetPosition(part.path, part.restPosition + offset);
    }
};

PartInfo Find(const Model& model, const std::string& mount, const std::string& name) {
    PartInfo info;
    const int index = model.FindPart(name);
    if (index < 0) return info;
    std::string path;
    for (int i = index; i >= 0; i = model.parts[static_cast<std::size_t>(i)].parent)
        path = path.empty() ? model.parts[static_cast<std::size_t>(i)].name
                            : model.parts[static_cast<std::size_t>(i)].name + "/" + path;
    info.path = mount.empty() ? path : mount + "/" + path;
    info.restPosition = model.parts[static_cast<std::size_t>(index)].position;
    info.restRotation = model.parts[static_cast<std::size_t>(index)].rotation;
    info.present = true;
    return info;
}

// The vertical tail beat: each part further back lags and swings wider, so the wave runs
// down the body to the flukes. `bendYaw` curves the body sideways (positive: tail to the
// left, into a left turn); `pitch` raises (negative) or lowers the nose.
void Beat(const Rig& rig, Pose& pose, float t, float amplitude, float bendYaw, float pitch) {
    const float phase = kTau * t;
    rig.Turn(pose, rig.bodyFront, {pitch + 2.0f * amplitude * std::sin(phase + 1.2f), 0.0f, 0.0f});
    rig.Turn(pose, rig.bodyRear, {6.0f * amplitude * std::sin(phase), bendYaw * 0.5f, 0.0f});
    rig.Turn(pose, rig.tail, {10.0f * amplitude * std::sin(phase - 0.8f), bendYaw, 0.0f});
    rig.Turn(pose, rig.flukes, {16.0f * amplitude * std::sin(phase - 1.6f), bendYaw * 0.5f, 0.0f});
    const float flap = 6.0f * amplitude * std::sin(phase + 0.5f);
    rig.Turn(pose, rig.leftFlipper, {0.0f, 0.0f, 10.0f + flap});
    rig.Turn(pose, rig.rightFlipper, {0.0f, 0.0f, -10.0f - flap});
    rig.Turn(pose, rig.dorsalFin, {0.0f, bendYaw * -0.2f, 0.0f});
}

std::shared_ptr<Clip> BeatClip(const Rig& rig, const std::string& name, float seconds, float amplitude,
                               float bendYaw, float pitch) {
    auto clip = std::make_shared<Clip>(name, seconds);
    clip->SetPoseFunction([rig, amplitude, bendYaw, pitch](float t, Pose& pose) {
        Beat(rig, pose, t, amplitude, bendYaw, pitch);
    });
    return clip;
}

// Out of the water and back: a ballistic arc of the root part, nose up on the way out,
// level at the top, nose down into the re-entry, a short dip below and back.
std::shared_ptr<Clip> JumpClip(const Rig& rig) {
    auto clip = std::make_shared<Clip>("Jump", DolphinAnimationTimes::kJumpSeconds);
    clip->SetPoseFunction([rig](float t, Pose& pose) {
        const float impact = DolphinAnimationTimes::kJumpImpactTime;
        float height = 0.0f;
        float pitch = 0.0f;
        if (t < impact) {
            const float u = t / impact;  // 0..1 over the flight
            height = DolphinAnimationTimes::kJumpPeakHeight * 4.0f * u * (1.0f - u);
            pitch = LerpUnclamped(-55.0f, 60.0f, u);  // follows the arc's slope
        } else {
            const float u = (t - impact) / (1.0f - impact);  // 0..1 under water
            height = -0.5f * std::sin(std::numbers::pi_v<float> * u);
            pitch = Lerp(60.0f, 0.0f, u);
        }
        rig.Offset(pose, rig.bodyFront, {0.0f, height, 0.0f});
        Beat(rig, pose, t * 2.0f, t < impact ? 0.3f : 1.0f, 0.0f, pitch);
        // Flippers tucked in flight.
        rig.Turn(pose, rig.leftFlipper, {10.0f, 0.0f, 30.0f});
        rig.Turn(pose, rig.rightFlipper, {10.0f, 0.0f, -30.0f});
    });
    return clip;
}

std::shared_ptr<Clip> BiteClip(const Rig& rig) {
    auto clip = std::make_shared<Clip>("BiteForward", 0.5f);
    clip->SetPoseFunction([rig](float t, Pose& pose) {
        const float lunge = std::sin(std::numbers::pi_v<float> * t);
        rig.Offset(pose, rig.bodyFront, {0.0f, 0.0f, 0.5f * lunge});
        Beat(rig, pose, t, 1.2f, 0.0f, 12.0f * lunge);
    });
    return clip;
}

std::shared_ptr<Clip> ShootClip(const Rig& rig) {
    auto clip = std::make_shared<Clip>("Shoot", 0.6f);
    clip->SetPoseFunction([rig](float t, Pose& pose) {
        // Wind down, then flick the head up through the ball.
        const float flick = t < 0.35f ? 15.0f * (t / 0.35f) : Lerp(15.0f, -35.0f, (t - 0.35f) / 0.25f) * (1.0f - Clamp01((t - 0.6f) / 0.4f));
        Beat(rig, pose, t, 0.8f, 0.0f, flick);
    });
    return clip;
}

AnimatorState OneShot(const std::string& name, std::shared_ptr<Clip> clip) {
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.loop = false;
    s.exitState = "Blend Tree";
    s.exitTransition = 0.15f;
    return s;
}

AnimatorState Looping(const std::string& name, std::shared_ptr<Clip> clip) {
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.loop = true;
    return s;
}

}  // namespace

std::shared_ptr<AnimatorController> BuildDolphinAnimatorController(const Model& dolphin, const std::string& mountPath) {
    Rig rig;
    rig.bodyFront = Find(dolphin, mountPath, "BodyFront");
    rig.bodyRear = Find(dolphin, mountPath, "BodyRear");
    rig.tail = Find(dolphin, mountPath, "Tail");
    rig.flukes = Find(dolphin, mountPath, "Flukes");
    rig.leftFlipper = Find(dolphin, mountPath, "LeftFlipper");
    rig.rightFlipper = Find(dolphin, mountPath, "RightFlipper");
    rig.dorsalFin = Find(dolphin, mountPath, "DorsalFin");

    AnimatorState swim;
    swim.name = "Blend Tree";
    swim.loop = true;
    swim.blendX = "Horizontal";
    swim.blendY = "Vertical";
    swim.lengthSeconds = 1.0f;
    // The dolphin always faces where it swims, so stick down swims forward too; only the
    // sideways stick bends the body into the turn.
    swim.motions = {
        {BeatClip(rig, "SwimIdle", 1.0f, 0.35f, 0.0f, 0.0f), {0.0f, 0.0f}},
        {BeatClip(rig, "SwimForward", 1.0f, 1.0f, 0.0f, 0.0f), {0.0f, 1.0f}},
        {BeatClip(rig, "SwimBack", 1.0f, 1.0f, 0.0f, 0.0f), {0.0f, -1.0f}},
        {BeatClip(rig, "TurnLeft", 1.0f, 0.9f, 14.0f, 0.0f), {-1.0f, 0.0f}},
        {BeatClip(rig, "TurnRight", 1.0f, 0.9f, -14.0f, 0.0f), {1.0f, 0.0f}},
    };

    AnimatorState jump = OneShot("Jump", JumpClip(rig));
    jump.events.push_back({DolphinAnimationTimes::kJumpImpactTime, "AfterJumpImpact"});

    AnimatorLayer base;
    base.name = "Base Layer";
    base.defaultState = "Blend Tree";
    base.states.push_back(std::move(swim));
    base.states.push_back(Looping("SwimUp", BeatClip(rig, "SwimUp", 0.7f, 1.3f, 0.0f, -45.0f)));
    base.states.push_back(Looping("SwimDown", BeatClip(rig, "SwimDown", 0.8f, 1.0f, 0.0f, 45.0f)));
    base.states.push_back(std::move(jump));
    base.states.push_back(OneShot("BiteForward", BiteClip(rig)));
    base.states.push_back(OneShot("Shoot", ShootClip(rig)));

    auto controller = std::make_shared<AnimatorController>();
    controller->layers.push_back(std::move(base));
    controller->floats["Horizontal"] = 0.0f;
    controller->floats["Vertical"] = 0.0f;
    return controller;
}

}  // namespace dp::game
