#include "game/player/PlayerControls.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/FreeLookRig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "game/art/ParticlePresets.h"
#include "game/player/CameraAutoAlign.h"
#include "game/player/CameraKeyControls.h"
#include "game/player/DolphinAnimation.h"
#include "game/player/DolphinMovement.h"

namespace dp::game {
namespace {

// Reuses a component the object already has, so its other settings survive and a repeated attach
// doesn't add a second one.
template <class T>
T& GetOrAdd(SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
}

// A stream of small pale bubbles rising around the dolphin while it is under water.
SceneObject& MakeBubbles(World& world, SceneObject& dolphin) {
    SceneObject& bubbles = world.CreateObject("BubbleParticles", &dolphin);
    bubbles.GetTransform().SetLocalPosition({0.0f, 0.2f, 0.6f});
    bubbles.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // forward axis up
    bubbles.AddComponent<ParticleSystem>().Apply(particles::kBubbles);
    bubbles.SetActive(false);  // its active flag records being under water
    return bubbles;
}

// A white burst thrown up and out when the dolphin falls back into the water.
ParticleSystem& MakeSplash(World& world, SceneObject& dolphin) {
    SceneObject& splash = world.CreateObject("SplashParticles", &dolphin);
    splash.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto& p = splash.AddComponent<ParticleSystem>();
    p.Apply(particles::kSplash);
    return p;
}

// The camera's near corners reach this far from its centre.
constexpr float kCameraRadius = 0.25f;

}  // namespace

void BindPlayerInput(Input& input) {
    AxisBinding look;
    look.negativeKeys = {Key::J};
    look.positiveKeys = {Key::L};
    look.gamepadAxes = {GamepadAxis::RightX};
    input.BindAxis("Look X", look);
}

DolphinMovement& AttachPlayerControls(SceneObject& dolphin, const PlayerControls& controls) {
    World& world = dolphin.GetWorld();
    if (Input* input = world.GetSystem<Input>()) BindPlayerInput(*input);
    if (controls.model != nullptr && dolphin.GetComponent<Animator>() == nullptr)
        dolphin.AddComponent<Animator>(BuildDolphinAnimatorController(*controls.model, controls.modelMountPath));

    DolphinMovement& move = GetOrAdd<DolphinMovement>(dolphin);
    move.joystick = controls.joystick;
    move.cameraTransform = controls.viewCamera;
    if (controls.steeringFrame != nullptr) move.steeringFrame = controls.steeringFrame;
    if (!move.BubbleParticles) move.BubbleParticles = MakeBubbles(world, dolphin);
    if (!move.SplashParticles) move.SplashParticles = MakeSplash(world, dolphin);

    const Ref<DolphinMovement> target(move);
    const std::string name = dolphin.Name();
    if (controls.up != nullptr) {
        controls.up->onPress.AddListener([target] { if (target) target->OnUpPressed(); }, name + ".OnUpPressed");
        controls.up->onRelease.AddListener([target] { if (target) target->OnUpReleased(); }, name + ".OnUpReleased");
    }
    if (controls.down != nullptr) {
        controls.down->onPress.AddListener([target] { if (target) target->OnDownPressed(); }, name + ".OnDownPressed");
        controls.down->onRelease.AddListener([target] { if (target) target->OnDownReleased(); }, name + ".OnDownReleased");
    }
    if (controls.jump != nullptr)
        controls.jump->onClick.AddListener([target] { if (target) target->Jump(); }, name + ".Jump");
    return move;
}

// Gives direct access to maxSpeed, which CalculateSmoothedSpeed reads afresh on each call, so a
// write takes effect through the usual easing. The pointer is good only while the component lives,
// and is null for an object without a swim controller.
float* PlayerMaxSpeed(SceneObject& player) {
    DolphinMovement* move = player.GetComponent<DolphinMovement>();
    return move != nullptr ? &move->maxSpeed : nullptr;
}

CameraAutoAlign& AttachFollowCamera(SceneObject& rigObject, SceneObject* cameraObject, std::uint32_t collisionMask) {
    FreeLookRig& rig = GetOrAdd<FreeLookRig>(rigObject);
    rig.cameraObject = cameraObject;
    // Close enough that a 2.7-unit dolphin fills a good part of the view.
    rig.orbits = {{{5.5f, 5.0f}, {2.5f, 7.0f}, {0.3f, 5.0f}}};
    rig.followDampingSeconds = 0.15f;  // softens the dolphin's bobbing without lagging turns
    // The pool's walls, the trainer's platform: a sphere the size of the lens swept from the
    // dolphin out to the camera finds the first of them in the way.
    // Over the pool's edge and deck rather than into a close-up of the dolphin's back.
    rig.maxRise = 4.0f;
    rig.riseHeadroom = 1.0f;  // the tail, not only the middle of the body, clears the kerb
    // Against a wall the camera looks down from above rather than pulling into the dolphin:
    // half its length and the near plane, with room to spare.
    rig.closestDistance = 2.8f;
    World& world = rigObject.GetWorld();
    rig.clearance = [&world, mask = collisionMask](const glm::vec3& from, const glm::vec3& to) {
        const glm::vec3 out = to - from;
        const float distance = glm::length(out);
        PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
        if (physics == nullptr || distance < 1e-4f) return distance;
        const auto hit = physics->SphereCast(from, kCameraRadius, out, distance, mask);
        return hit ? hit->distance : distance;
    };
    CameraAutoAlign& align = GetOrAdd<CameraAutoAlign>(rigObject);
    align.freeLook = rig;
    // The frame the stick steers by, turned by the camera's aligner.
    SceneObject& frame = world.CreateObject("StickFrame");
    align.steeringFrame = frame;
    GetOrAdd<CameraKeyControls>(rigObject);
    return align;
}

}  // namespace dp::game
