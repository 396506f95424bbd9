#include "game/player/DolphinMovement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/math/SmoothDamp.h"
#include "engine/math/VectorUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/MusicVolumes.h"
#include "game/gameplay/SoundManager.h"

namespace dp::game {
namespace {

constexpr glm::vec4 kUnderwaterTint{0.227f, 0.49f, 0.459f, 0.7f};
constexpr glm::vec4 kSurfaceTint{0.227f, 0.49f, 0.459f, 0.0f};
constexpr float kTintRate = 3.0f;
constexpr float kAnimatorParameterRate = 12.0f;
constexpr float kButtonFade = 0.05f;
constexpr float kBlendTreeFade = 0.15f;
// Outlasts the 0.9 s jump clip, whose re-entry event falls at 0.78 * 0.9 = 0.70 s, so the splash
// comes while the jump mode still holds.
constexpr double kJumpSeconds = 1.0;
constexpr float kRadiansToDegrees = 57.29578f;

glm::vec3 Flattened(glm::vec3 v) {
    v.y = 0.0f;
    return NormalizeOrZero(v);
}

GameController* Controller() { return GameController::instance.Get(); }

void PlayMusic(const AudioClipPtr& clip, float volume) {
    SoundManager* sound = SoundManager::Instance.Get();
    if (sound == nullptr) return;
    sound->PlayMusic(clip, true);
    sound->SetMusicVolume(volume);
}

}  // namespace

void DolphinMovement::OnCreate() { InitializeComponents(); }

// An assigned DolphinAnimator wins over one on this object. The choice is made once, here; if
// animatorComp ends up empty, jumping is refused while swimming still works.
void DolphinMovement::InitializeComponents() {
    animatorComp = DolphinAnimator ? DolphinAnimator : Ref<Animator>(GetComponent<Animator>());
    // The jump clip's re-entry event plays the splash of the dolphin that owns the animator.
    if (Animator* animator = animatorComp.Get())
        animator->OnEvent("AfterJumpImpact", [self = Ref<DolphinMovement>(this)] {
            if (self) self->AfterJumpImpact();
        });
}

Animator* DolphinMovement::AnimatorComp() const { return animatorComp.Get(); }

float DolphinMovement::Dt() const { return GetWorld().GetTime().DeltaSeconds(); }

bool DolphinMovement::IsActiveDolphin() const {
    const GameController* gc = Controller();
    return gc != nullptr && gc->Player.Get() == &GetObject();
}

glm::vec2 DolphinMovement::RawStick() const {
    const Joystick* stick = joystick.Get();
    if (stick == nullptr) {
        // A scene without a stick is a content error; say so once and keep still.
        if (!warnedJoystick_) Log::Error("DolphinMovement on " + GetObject().Name() + " has no joystick");
        warnedJoystick_ = true;
        return {0.0f, 0.0f};
    }
    return {stick->Horizontal(), stick->Vertical()};
}

void DolphinMovement::Update(float /*dt*/) {
    if (!IsActiveDolphin()) return;
    // A jump skips the vertical step with its tint, bubbles and music, the blend parameters and
    // both tilts; these stay as they were until swimming resumes.
    if (isJumping) {
        ProcessJumpMovement();
        return;
    }
    ProcessInput();
    HandleMovement();
    HandleRotation();
    HandleTilt();
    HandleNoseTilt();
}

// Keeps the stick's direction but replaces its length with a curved strength. Pushed halfway along
// one axis it gives 0.5^1.8 = 0.29; at (0.6, 0.6) the axis sum 1.2 is capped to 1 and the result
// is (0.71, 0.71).
glm::vec2 DolphinMovement::GetShapedInput() const {
    const glm::vec2 raw = RawStick();
    const float m = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    if (m < deadZone) return {0.0f, 0.0f};
    const glm::vec2 direction = m > 0.00001f ? raw / m : glm::vec2(0.0f);
    // The response takes the sum of the axes, so a diagonal stick reaches full strength
    // before it is fully deflected.
    const glm::vec2 again = RawStick();
    const float s = std::pow(std::min(std::abs(again.x) + std::abs(again.y), 1.0f), inputExponent);
    return direction * s;
}

void DolphinMovement::ProcessInput() {
    const glm::vec2 shaped = GetShapedInput();
    UpdateAnimator(shaped.x, shaped.y);
}

bool DolphinMovement::StickAtRest() const {
    const glm::vec2 raw = RawStick();
    return glm::dot(raw, raw) < deadZone * deadZone;
}

glm::vec3 DolphinMovement::CalculateCameraRelativeDirection(float x, float y) const {
    const SceneObject* camera = steeringFrame ? steeringFrame.Get() : cameraTransform.Get();
    if (camera == nullptr) {
        if (!warnedCamera_) Log::Error("DolphinMovement on " + GetObject().Name() + " has no camera");
        warnedCamera_ = true;
        return glm::vec3(0.0f);
    }
    const glm::vec3 f = Flattened(camera->GetTransform().Forward());
    const glm::vec3 r = Flattened(camera->GetTransform().Right());
    glm::vec3 d = f * y + r * x;
    if (glm::dot(d, d) > 1.0f) d = NormalizeOrZero(d);
    return d;
}

void DolphinMovement::HandleMovement() {
    // Ordinary swimming uses the raw stick: no dead zone or response curve here.
    const glm::vec2 raw = RawStick();
    const glm::vec3 target = CalculateCameraRelativeDirection(raw.x, raw.y);
    // moveDirSmoothVel holds the smoothing velocity between frames. ProcessJumpMovement uses the
    // same fields, so a jump begins and ends without a jolt in direction.
    currentMoveDirection = SmoothDamp(currentMoveDirection, target, moveDirSmoothVel, moveDirectionSmoothTime, Dt());
    currentSpeed = CalculateSmoothedSpeed(std::sqrt(raw.x * raw.x + raw.y * raw.y));
    // Direction and speed both follow the stick, so deflection counts twice: steady half stick
    // gives 0.5 * 4 = 2 units per second with maxSpeed 8. The vertical part joins before the
    // sweep, so an obstacle ahead also holds up a rise or descent.
    const glm::vec3 step = currentMoveDirection * currentSpeed * Dt() + CalculateVerticalMovement();
    ApplyMovementWithCollision(step);
}

float DolphinMovement::CalculateSmoothedSpeed(float inputMagnitude) {
    const float target = maxSpeed * inputMagnitude;
    const float smoothTime = target > currentSpeed ? accelerationTime : decelerationTime;
    return SmoothDamp(currentSpeed, target, speedSmoothVel, smoothTime, Dt());
}

glm::vec3 DolphinMovement::CalculateVerticalMovement() {
    const float h = GetTransform().Position().y;
    const float dt = Dt();
    GameController* gc = Controller();
    const bool celebrating = gc != nullptr && gc->Win_Instructor && gc->Win_Instructor->ActiveSelf();
    Image* panel = gc != nullptr ? gc->UnderWater_Panel.Get() : nullptr;
    SceneObject* bubbles = BubbleParticles.Get();

    if (h < UnderwaterLimit) {
        if (!celebrating && panel != nullptr) panel->SetColor(Lerp(panel->Color(), kUnderwaterTint, dt * kTintRate));
        if (bubbles != nullptr && !bubbles->ActiveSelf()) {
            bubbles->SetActive(true);
            if (gc != nullptr) PlayMusic(gc->UnderwaterMusic, kUnderwaterMusicVolume);
        }
    } else {
        if (!celebrating && panel != nullptr) panel->SetColor(Lerp(panel->Color(), kSurfaceTint, dt * kTintRate));
        if (bubbles != nullptr && bubbles->ActiveSelf()) {
            bubbles->SetActive(false);
            if (gc != nullptr) PlayMusic(gc->GameplayMusic, kAboveWaterMusicVolume);
        }
    }

    glm::vec3 v(0.0f);
    if (isMovingUp && h < upperLimitY)
        v.y = verticalMoveSpeed * dt;
    else if (isMovingDown && h > lowerLimitY)
        v.y = -verticalMoveSpeed * dt;

    // Tested on the height before this frame's step, so the last step may overshoot the
    // limit by up to one step; the flag is let go on the next frame.
    if (isMovingUp && h >= upperLimitY) {
        isMovingUp = false;
        ResetToBlendTree(kBlendTreeFade);
    } else if (isMovingDown && h <= lowerLimitY) {
        isMovingDown = false;
        ResetToBlendTree(kBlendTreeFade);
    }
    return v;
}

namespace {

// How far along `direction` a sphere may go toward the surface a sweep hit `distance` ahead
// and still keep `gap` of open water to it, measured square to the surface: at a glancing
// angle that is nearly the whole way to the touch.
float AdvanceKeepingGap(float distance, const glm::vec3& direction, const glm::vec3& normal, float gap, float most) {
    const float facing = -glm::dot(direction, normal);  // 1 head-on, 0 alongside
    if (!(facing > 1e-3f)) return 0.0f;
    return std::clamp(distance - gap / facing, 0.0f, most);
}

}  // namespace

void DolphinMovement::ApplyMovementWithCollision(const glm::vec3& movement) {
    PhysicsWorld* physics = GetWorld().GetSystem<PhysicsWorld>();
    const float length = glm::length(movement);
    if (physics == nullptr || !(length > 0.00001f)) {
        GetTransform().SetPosition(GetTransform().Position() + movement);
        return;
    }
    // The dolphin keeps collisionCheckOffset of open water before anything solid (a sweep
    // that starts inside a collider does not see it, so that gap is what keeps a wall
    // solid). The sweeps look a few gaps past the step, so a glancing approach finds the
    // surface while it is still that far away.
    const float lookAhead = 4.0f * collisionCheckOffset;
    const glm::vec3 start = GetTransform().Position();
    const glm::vec3 direction = movement / length;
    const std::optional<PhysicsHit> hit =
        physics->SphereCast(start, collisionCheckRadius, direction, length + lookAhead, collisionLayer);
    if (!hit) {
        GetTransform().SetPosition(start + movement);
        return;
    }
    // Up to the gap, then the rest of the step with the part into the surface taken out,
    // so a dolphin pressing along a rope or a wall slides on at the speed left along it
    // and one swimming straight at it stops.
    glm::vec3 normal = NormalizeOrZero(hit->normal);
    if (glm::dot(normal, direction) > 0.0f) normal = -normal;
    const float advance = AdvanceKeepingGap(hit->distance, direction, normal, collisionCheckOffset, length);
    const glm::vec3 reached = start + direction * advance;
    glm::vec3 rest = movement - direction * advance;
    rest -= normal * glm::dot(rest, normal);
    const float restLength = glm::length(rest);
    // Less than a hair's width left: head-on, no sideways creep.
    constexpr float kLeastSlide = 1e-4f;
    if (!(restLength > kLeastSlide)) {
        GetTransform().SetPosition(reached);
        return;
    }
    // The slide is swept too, so it stops short of a corner's other side or anything else
    // along the surface instead of passing into it.
    const glm::vec3 slideDirection = rest / restLength;
    float slide = restLength;
    if (const std::optional<PhysicsHit> blocked =
            physics->SphereCast(reached, collisionCheckRadius, slideDirection, restLength + lookAhead, collisionLayer)) {
        glm::vec3 other = NormalizeOrZero(blocked->normal);
        if (glm::dot(other, slideDirection) > 0.0f) other = -other;
        slide = AdvanceKeepingGap(blocked->distance, slideDirection, other, collisionCheckOffset, restLength);
    }
    GetTransform().SetPosition(reached + slideDirection * slide);
}

void DolphinMovement::HandleRotation() {
    const float vx = currentMoveDirection.x * currentSpeed;
    const float vz = currentMoveDirection.z * currentSpeed;
    // Below 0.01 units per second (0.0001 is its square) the heading is kept; atan2(0, 0) would
    // otherwise swing a resting dolphin round to yaw 0.
    if (vx * vx + vz * vz <= 0.0001f) return;
    const float targetYaw = std::atan2(vx, vz) * kRadiansToDegrees;
    const glm::vec3 euler = GetTransform().EulerAngles();
    const float yaw = euler.y;
    // Aims at yaw plus the short way round, so the smoothing doesn't see the wrap: from 170
    // towards -170 the target is 190, a turn of 20 degrees instead of 340.
    const float newYaw = SmoothDamp(yaw, yaw + ShortestAngle(yaw, targetYaw), turnSmoothVel, rotationSmoothTime, Dt());
    GetTransform().SetRotation(QuatFromEuler({euler.x, newYaw, euler.z}));
}

// Eases currentTilt in its own field instead of reading the roll back, since Euler angles taken
// from a rotation can come back in another range. Full right stick aims at -18 degrees.
void DolphinMovement::HandleTilt() {
    const float x = RawStick().x;
    currentTilt = Lerp(currentTilt, -x * tiltAmount, Dt() * tiltSmoothSpeed);
    const glm::vec3 euler = GetTransform().EulerAngles();
    GetTransform().SetRotation(QuatFromEuler({euler.x, euler.y, currentTilt}));
}

// Positive pitch is nose-down and the clips counter it: rising settles at 25 here plus -45 from
// SwimUp, about 20 degrees nose-up. Change noseTiltAmount and the clip pitch together.
void DolphinMovement::HandleNoseTilt() {
    const float target = isMovingUp ? noseTiltAmount : (isMovingDown ? -noseTiltAmount : 0.0f);
    currentNoseTilt = Lerp(currentNoseTilt, target, Dt() * noseTiltSmoothSpeed);
    const glm::vec3 euler = GetTransform().EulerAngles();
    GetTransform().SetRotation(QuatFromEuler({currentNoseTilt, euler.y, euler.z}));
}

// currentMoveDirection isn't normalised, so the first test asks for a firm push as well as the
// right heading: at half stick forward the dot product settles at 0.5 and fails.
bool DolphinMovement::IsMovingStrictForward() const {
    const SceneObject* camera = cameraTransform.Get();
    if (camera == nullptr) return false;
    const glm::vec3 f = Flattened(camera->GetTransform().Forward());
    const glm::vec3 r = camera->GetTransform().Right();
    return glm::dot(f, currentMoveDirection) > 0.7f && std::abs(glm::dot(currentMoveDirection, r)) < 0.3f &&
           currentSpeed > 0.15f;
}

// --- jump and vertical buttons --------------------------------------------------------------

void DolphinMovement::Jump() {
    if (!IsActiveDolphin()) return;
    Animator* animator = animatorComp.Get();
    if (animator == nullptr || animator->IsInState("Jump")) return;
    isJumping = true;
    // Cleared so a rise or descent doesn't resume after the leap; a button held throughout has to
    // be pressed again.
    isMovingUp = false;
    isMovingDown = false;
    animator->CrossFade("Jump", kButtonFade);
    StartRoutine(ResetJumpState());
    GameController* gc = Controller();
    if (SoundManager* sound = SoundManager::Instance.Get(); sound != nullptr && gc != nullptr)
        sound->PlaySFX(gc->WaterSplash);
}

Routine DolphinMovement::ResetJumpState() {
    co_await WaitSeconds(kJumpSeconds);
    // The flag must fall first, because ResetToBlendTree does nothing while isJumping is set.
    isJumping = false;
    ResetToBlendTree(kBlendTreeFade);
}

void DolphinMovement::ProcessJumpMovement() {
    // The stick is softened (dead zone and curve) and the leap itself is the animation's:
    // the controller moves the dolphin only horizontally while it jumps.
    const glm::vec2 shaped = GetShapedInput();
    const glm::vec3 target = CalculateCameraRelativeDirection(shaped.x, shaped.y);
    currentMoveDirection = SmoothDamp(currentMoveDirection, target, moveDirSmoothVel, moveDirectionSmoothTime, Dt());
    currentSpeed = CalculateSmoothedSpeed(glm::length(shaped));
    ApplyMovementWithCollision(currentMoveDirection * currentSpeed * Dt());
    HandleRotation();
}

// The latest press wins: with up held, pressing down clears isMovingUp, so OnUpReleased then
// ignores the release of up and the descent goes on.
void DolphinMovement::OnUpPressed() {
    if (!IsActiveDolphin() || isJumping || GetTransform().Position().y >= upperLimitY) return;
    isMovingUp = true;
    isMovingDown = false;
    if (Animator* animator = animatorComp.Get()) animator->CrossFade("SwimUp", kButtonFade);
}

void DolphinMovement::OnUpReleased() {
    if (!IsActiveDolphin() || !isMovingUp || isJumping) return;
    isMovingUp = false;
    ResetToBlendTree(kBlendTreeFade);
}

void DolphinMovement::OnDownPressed() {
    if (!IsActiveDolphin() || isJumping || GetTransform().Position().y <= lowerLimitY) return;
    isMovingUp = false;
    isMovingDown = true;
    if (Animator* animator = animatorComp.Get()) animator->CrossFade("SwimDown", kButtonFade);
}

void DolphinMovement::OnDownReleased() {
    if (!IsActiveDolphin() || !isMovingDown || isJumping) return;
    isMovingDown = false;
    ResetToBlendTree(kBlendTreeFade);
}

void DolphinMovement::AfterJumpImpact() {
    if (ParticleSystem* splash = SplashParticles.Get()) splash->Play();
}

void DolphinMovement::ResetToBlendTree(float transitionDuration) {
    Animator* animator = animatorComp.Get();
    if (animator == nullptr || isJumping) return;
    animator->CrossFade("Blend Tree", transitionDuration);
}

// Fed with the shaped stick, so inside the dead zone both parameters ease to zero and the blend
// tree returns to its slow idle beat.
void DolphinMovement::UpdateAnimator(float x, float y) {
    Animator* animator = animatorComp.Get();
    if (animator == nullptr) return;
    const float rate = Dt() * kAnimatorParameterRate;
    animator->SetFloat("Horizontal", Lerp(animator->GetFloat("Horizontal"), x, rate));
    animator->SetFloat("Vertical", Lerp(animator->GetFloat("Vertical"), y, rate));
}

}  // namespace dp::game
