#include "engine/render/FreeLookRig.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/math/SmoothDamp.h"

namespace dp {
namespace {

constexpr const char* kRigNames[3] = {"TopRig", "MiddleRig", "BottomRig"};
constexpr int kRiseSteps = 16;  // heights tried between the orbit's and maxRise above it
constexpr int kClimbSteps = 32;  // tilts tried between the line behind and nearly overhead

FreeLookRig::Orbit LerpOrbit(const FreeLookRig::Orbit& a, const FreeLookRig::Orbit& b, float t) {
    return {Lerp(a.height, b.height, t), Lerp(a.radius, b.radius, t)};
}

}  // namespace

void FreeLookRig::OnCreate() {
    // A template copy brings its orbit children along; reuse them instead of adding more.
    for (int i = 0; i < 3; ++i) {
        // The name is the only link between a copied child and its slot, so a renamed child is not
        // picked up and a new one is made.
        Transform* existing = GetTransform().FindChild(kRigNames[i]);
        SceneObject& rig = existing != nullptr ? existing->GetObject()
                                               : GetWorld().CreateObject(kRigNames[i], &GetObject());
        if (rig.GetComponent<OrbitCamera>() == nullptr) rig.AddComponent<OrbitCamera>();
        rigs_[static_cast<std::size_t>(i)] = Ref<SceneObject>(rig);
    }
}

void FreeLookRig::SetFollow(Transform* target) {
    follow_ = target != nullptr ? Ref<SceneObject>(target->GetObject()) : Ref<SceneObject>();
    hasPivot_ = false;  // a new target is joined at once, not swept toward
    pulledDistance_ = -1.0f;
    risen_ = 0.0f;
    climbed_ = 0.0f;
}

void FreeLookRig::SetLookAt(Transform* target) {
    lookAt_ = target != nullptr ? Ref<SceneObject>(target->GetObject()) : Ref<SceneObject>();
}

void FreeLookRig::SetVerticalAxis(float value) { verticalAxis_ = Clamp01(value); }

SceneObject* FreeLookRig::GetRig(int index) const {
    if (index < 0 || index >= 3) return nullptr;
    return rigs_[static_cast<std::size_t>(index)].Get();
}

std::vector<FreeLookRig::OrbitCamera*> FreeLookRig::OrbitCameras(int index) const {
    SceneObject* rig = GetRig(index);
    if (rig == nullptr) return {};
    // The orbit's own camera counts even while its object is inactive; below it only the
    // active descendants do.
    std::vector<OrbitCamera*> out = rig->GetComponents<OrbitCamera>();
    for (int i = 0; i < rig->GetTransform().ChildCount(); ++i)
        for (OrbitCamera* c : rig->GetTransform().GetChild(i).GetObject().GetComponentsInChildren<OrbitCamera>())
            out.push_back(c);
    return out;
}

FreeLookRig::Orbit FreeLookRig::BlendedOrbit() const {
    const Orbit& top = orbits[kTopOrbit];
    const Orbit& middle = orbits[kMiddleOrbit];
    const Orbit& bottom = orbits[kBottomOrbit];
    // Each half of the axis is stretched to 0..1, and both halves give the middle orbit at 0.5.
    // With the default orbits, 0.25 is halfway from bottom to middle: height 1.35, radius 7.
    if (verticalAxis_ < 0.5f) return LerpOrbit(bottom, middle, verticalAxis_ * 2.0f);
    return LerpOrbit(middle, top, (verticalAxis_ - 0.5f) * 2.0f);
}

int FreeLookRig::NearestOrbit() const {
    // The switches lie halfway between neighbouring orbits; exactly 0.25 or 0.75 still counts as
    // the middle one.
    if (verticalAxis_ < 0.25f) return kBottomOrbit;
    if (verticalAxis_ > 0.75f) return kTopOrbit;
    return kMiddleOrbit;
}

SceneObject* FreeLookRig::CameraTarget() const {
    if (SceneObject* camera = cameraObject.Get()) return camera;
    return GetWorld().FindWithTag("MainCamera");
}

bool FreeLookRig::ComputePose(glm::vec3& positionWorld, glm::vec3& aimPointWorld) const {
    SceneObject* follow = follow_.Get();
    if (follow == nullptr) return false;
    // Until LateUpdate has joined a new target, pivot_ still holds an old point, so the target's
    // live position stands in.
    const glm::vec3 pivot = hasPivot_ ? pivot_ : follow->GetTransform().Position();
    const Orbit orbit = BlendedOrbit();
    const float heading = glm::radians(horizontalAxis_);
    const glm::vec3 along(std::sin(heading), 0.0f, std::cos(heading));  // heading 0: +z, 90: +x
    // Heading 90 with radius 8 and height 2.5 puts the camera at pivot + (-8, 2.5, 0), looking
    // along +x.
    positionWorld = pivot - along * orbit.radius + glm::vec3(0.0f, orbit.height, 0.0f);

    SceneObject* aim = lookAt_.Get();
    // The first camera with a live target wins, so those on the orbit's own object come before
    // those on its children.
    for (OrbitCamera* camera : OrbitCameras(NearestOrbit()))
        if (SceneObject* own = camera->lookAt.Get()) {
            aim = own;
            break;
        }
    // With nothing to aim at, the point one unit along the heading gives a level view.
    aimPointWorld = aim != nullptr ? aim->GetTransform().Position() : positionWorld + along;
    return true;
}

void FreeLookRig::PlaceCamera() { Place(0.0f); }

glm::vec3 FreeLookRig::Tilted(const glm::vec3& out, float radians) {
    if (radians <= 0.0f) return out;
    const float length = glm::length(out);
    const glm::vec2 flat(out.x, out.z);
    const float flatLength = glm::length(flat);
    // Straight above or below: no heading to tilt along; leave the line as it is.
    if (length < 1e-4f || flatLength < 1e-4f) return out;
    const float elevation = std::min(std::atan2(out.y, flatLength) + radians, kMaxElevation);
    const glm::vec2 heading = flat / flatLength;
    const float c = std::cos(elevation);
    return glm::vec3(heading.x * c, std::sin(elevation), heading.y * c) * length;
}

float FreeLookRig::ClimbNeeded(const glm::vec3& aim, const glm::vec3& out, float nearest) const {
    const float full = glm::length(out);
    const auto roomy = [&](const glm::vec3& line) {
        const float clear = std::min(full, clearance(aim, aim + line));
        return clear >= full || clear - clearanceMargin >= nearest;
    };
    if (roomy(out)) return 0.0f;
    const float flatLength = glm::length(glm::vec2(out.x, out.z));
    if (flatLength < 1e-4f) return 0.0f;
    const float span = kMaxElevation - std::atan2(out.y, flatLength);
    if (span <= 0.0f) return 0.0f;
    for (int step = 1; step <= kClimbSteps; ++step) {
        const float radians = span * float(step) / kClimbSteps;
        if (roomy(Tilted(out, radians))) return radians;
    }
    return span;  // nothing clear: as high as it goes, still at arm's length
}

void FreeLookRig::Place(float dt) {
    SceneObject* camera = CameraTarget();
    glm::vec3 position, aim;
    if (camera == nullptr || !ComputePose(position, aim)) return;
    if (clearance) {
        // Blocked behind, the camera first rises (looking down onto the target) until the
        // line of sight passes over the obstacle; it rises at once and settles back down
        // once the lower line is clear. Only what rising cannot clear pulls it in.
        float rise = 0.0f;
        if (maxRise > 0.0f && clearance(aim, position) < glm::length(position - aim)) {
            rise = maxRise;
            for (int step = 1; step <= kRiseSteps; ++step) {
                const glm::vec3 up = position + glm::vec3(0.0f, maxRise * float(step) / kRiseSteps, 0.0f);
                if (clearance(aim, up) >= glm::length(up - aim)) {
                    rise = std::min(maxRise, maxRise * float(step) / kRiseSteps + riseHeadroom);
                    break;
                }
            }
        }
        if (rise >= risen_ || pullOutSeconds <= 0.0f)
            risen_ = rise;
        else
            risen_ += (rise - risen_) * Clamp01(dt / pullOutSeconds);
        position.y += risen_;
        glm::vec3 out = position - aim;
        const float full = glm::length(out);
        if (full > 1e-4f) {
            // Never nearer than closestDistance: where the scenery is closer than that along
            // the line behind, the line tilts up (looking down onto the target, up to nearly
            // overhead) until it has that much room, instead of pulling into the target.
            const float nearest = std::min(closestDistance, full);
            const float climb = ClimbNeeded(aim, out, nearest);
            if (climb >= climbed_ || pullOutSeconds <= 0.0f)
                climbed_ = climb;
            else
                climbed_ += (climb - climbed_) * Clamp01(dt / pullOutSeconds);
            out = Tilted(out, climbed_);
            position = aim + out;
            const float clear = std::min(full, clearance(aim, position));
            const float allowed = clear >= full ? full : std::max(clear - clearanceMargin, nearest);
            if (pulledDistance_ < 0.0f || allowed <= pulledDistance_ || pullOutSeconds <= 0.0f)
                pulledDistance_ = allowed;
            else
                pulledDistance_ += (allowed - pulledDistance_) * Clamp01(dt / pullOutSeconds);
            pulledDistance_ = std::max(pulledDistance_, nearest);
            position = aim + out * (pulledDistance_ / full);
        }
    }
    Transform& t = camera->GetTransform();
    const glm::vec3 forward = aim - position;
    if (glm::dot(forward, forward) > 1e-10f)
        t.SetPositionAndRotation(position, LookRotation(forward));
    else
        t.SetPosition(position);
}

void FreeLookRig::LateUpdate(float dt) {
    SceneObject* follow = follow_.Get();
    if (follow == nullptr) return;
    const glm::vec3 target = follow->GetTransform().Position();
    if (!hasPivot_ || followDampingSeconds <= 0.0f) {
        pivot_ = target;
        pivotVelocity_ = glm::vec3(0.0f);
        hasPivot_ = true;
    } else {
        pivot_ = SmoothDamp(pivot_, target, pivotVelocity_, followDampingSeconds, dt);
    }
    Place(dt);
}

}  // namespace dp
