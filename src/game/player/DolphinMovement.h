#pragma once
// The swim controller on every playable dolphin. The joystick steers it relative to the
// view camera, the up and down buttons hold it rising or sinking between two depth
// limits, a sphere sweep keeps it out of scenery (sliding it along what it swims into, as
// a player pressing along a wall or a rope expects), and each frame it turns the
// dolphin to face where it swims, banks it with the stick and pitches it while it rises
// or sinks. Crossing UnderwaterLimit switches the bubbles and the music track; the
// under-water tint eases in and out every frame. The jump is a one-second mode in which
// the dolphin keeps swimming under a softened stick while the "Jump" animation carries
// the leap.
//
// Only the active dolphin (the game controller's Player) acts: the per-frame step and
// every button operation first test that, so all dolphins can share the same buttons.
//
// Per frame, in this order: not the player: stop; jumping: ProcessJumpMovement and stop;
// ProcessInput (animator parameters from the shaped stick); HandleMovement (raw stick,
// vertical step, sweep); HandleRotation; HandleTilt; HandleNoseTilt.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dp {
class Animator;
class Joystick;
class ParticleSystem;
}  // namespace dp

namespace dp::game {

class DolphinMovement : public Cloneable<DolphinMovement> {
public:
    // --- swimming ------------------------------------------------------------------------
    float maxSpeed = 8.0f;                  // units per second at full stick (the booster doubles it)
    float accelerationTime = 0.18f;         // speed smoothing while rising toward its target
    float decelerationTime = 0.12f;         // speed smoothing while falling toward or holding it
    float rotationSmoothTime = 0.12f;       // heading smoothing
    float moveDirectionSmoothTime = 0.12f;  // movement direction smoothing
    float inputExponent = 1.8f;             // response curve of the shaped input
    float deadZone = 0.05f;                 // stick length below which the shaped input is zero
    float tiltAmount = 18.0f;               // bank in degrees at full horizontal stick
    float tiltSmoothSpeed = 8.0f;           // per second
    float noseTiltAmount = 25.0f;           // pitch in degrees while rising or sinking
    float noseTiltSmoothSpeed = 6.0f;       // per second

    // --- depth ---------------------------------------------------------------------------
    float verticalMoveSpeed = 4.0f;  // units per second
    float upperLimitY = 10.0f;       // world height at and above which it does not rise
    float lowerLimitY = -5.0f;       // world height at and below which it does not sink

    // --- blocking ------------------------------------------------------------------------
    std::uint32_t collisionLayer = 1u;   // layers that block the dolphin (layer 0)
    float collisionCheckRadius = 0.5f;
    float collisionCheckOffset = 0.1f;   // open water kept before anything solid

    // --- scene references ----------------------------------------------------------------
    Ref<Joystick> joystick;              // required
    Ref<SceneObject> cameraTransform;    // required: the view camera defining forward and right
    // The frame the stick steers by, when not the view camera's own: the follow camera's
    // heading as it was when the stick was pushed, so a camera swinging round behind the
    // dolphin does not turn the dolphin with it.
    Ref<SceneObject> steeringFrame;
    Ref<Animator> DolphinAnimator;       // empty: the animator on this object, if any
    float UnderwaterLimit = -2.0f;       // below this world height the dolphin is under water
    Ref<SceneObject> BubbleParticles;    // may be empty; active while under water
    Ref<ParticleSystem> SplashParticles; // may be empty; played on re-entry after a jump

    // --- operations ----------------------------------------------------------------------
    glm::vec2 GetShapedInput() const;
    void ProcessInput();
    void HandleMovement();
    glm::vec3 CalculateCameraRelativeDirection(float x, float y) const;
    float CalculateSmoothedSpeed(float inputMagnitude);
    glm::vec3 CalculateVerticalMovement();
    void ApplyMovementWithCollision(const glm::vec3& movement);
    void HandleRotation();
    void HandleTilt();
    void HandleNoseTilt();
    bool IsMovingStrictForward() const;

    // Jump and the vertical buttons; each does nothing unless this is the active dolphin.
    void Jump();
    void OnUpPressed();
    void OnUpReleased();
    void OnDownPressed();
    void OnDownReleased();
    void AfterJumpImpact();  // the jump clip's re-entry event
    void ResetToBlendTree(float transitionDuration);
    void UpdateAnimator(float x, float y);
    void ProcessJumpMovement();
    Routine ResetJumpState();

    // --- state, for the follow camera, HUD and tests ---------------------------------------
    bool IsActiveDolphin() const;
    bool StickAtRest() const;  // no stick, key or axis held
    bool IsMovingUp() const { return isMovingUp; }
    bool IsMovingDown() const { return isMovingDown; }
    bool IsJumping() const { return isJumping; }
    float CurrentSpeed() const { return currentSpeed; }
    const glm::vec3& CurrentMoveDirection() const { return currentMoveDirection; }
    float CurrentTilt() const { return currentTilt; }
    float CurrentNoseTilt() const { return currentNoseTilt; }
    Animator* AnimatorComp() const;

    std::string ComponentName() const override { return "DolphinMovement"; }

protected:
    void OnCreate() override;
    void Update(float dt) override;

private:
    void InitializeComponents();
    glm::vec2 RawStick() const;
    float Dt() const;  // the frame's scaled delta

    glm::vec3 currentMoveDirection{0.0f};
    glm::vec3 moveDirSmoothVel{0.0f};
    float currentSpeed = 0.0f;
    float speedSmoothVel = 0.0f;
    float turnSmoothVel = 0.0f;
    float currentTilt = 0.0f;
    float currentNoseTilt = 0.0f;
    bool isMovingUp = false;
    bool isMovingDown = false;
    bool isJumping = false;
    Ref<Animator> animatorComp;

    mutable bool warnedJoystick_ = false;
    mutable bool warnedCamera_ = false;
};

}  // namespace dp::game
