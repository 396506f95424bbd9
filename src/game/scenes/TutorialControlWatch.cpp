/*
 * Watches one tutorial control and tells the GameController when the player has used it. On each
 * update, `use` selects the test, which yields a result for this frame and a progress fraction.
 * Pushes, turns and leaps count only when they end, so their fraction stops at 0.95 until then;
 * depth counts on arrival. Once a use has counted, progress stays at 1.
 */
#include "game/scenes/TutorialControlWatch.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "game/gameplay/GameController.h"
#include "game/player/CameraAutoAlign.h"
#include "game/player/DolphinMovement.h"

namespace dp::game {

namespace {

// Just short of full: what is done but does not count yet (a stick still held, a view
// still turning) shows it is nearly there without claiming the step.
constexpr float kNearlyThere = 0.95f;

// A wanted amount of zero or less would break the division, so there anything done gives the cap.
// Otherwise 3 of 4 seconds gives 0.75, and 5 of 4 gives the cap.
float Fraction(float done, float wanted, float cap = kNearlyThere) {
    if (wanted <= 0.0f) return done > 0.0f ? cap : 0.0f;
    return std::clamp(done / wanted, 0.0f, cap);
}

}  // namespace

void TutorialControlWatch::Update(float dt) {
    bool used = false;
    switch (use) {
        case Use::Push:
            used = PushUsed(dt);
            progress_ = Fraction(pushedSeconds_, pushSeconds);
            break;
        case Use::TurnView:
            used = TurnUsed();
            progress_ = turnStarted_ ? Fraction(lastTurnTotal_ - turnedFrom_, turnDegrees) : 0.0f;
            break;
        case Use::DiveToFloor:
        case Use::RiseToSurface:
            if (const DolphinMovement* swim = PlayerSwim()) {
                used = DepthReached(*swim);
                const float y = swim->GetTransform().Position().y;
                const float range = swim->upperLimitY - swim->lowerLimitY;
                const float travelled = use == Use::DiveToFloor ? swim->upperLimitY - y : y - swim->lowerLimitY;
                // Depth may show full, as it has no release to wait for. With limits 0 and -10, a
                // dive to y -4 gives 0.4.
                progress_ = Fraction(travelled, range, 1.0f);
            }
            break;
        case Use::Leap:
            if (const DolphinMovement* swim = PlayerSwim()) {
                // Compares with the last frame before wasLeaping_ is updated, so it is true only
                // on the frame the leap ends, however long the leap was.
                used = wasLeaping_ && !swim->IsJumping();
                wasLeaping_ = swim->IsJumping();
                if (wasLeaping_) leapedSeconds_ += dt;
                progress_ = Fraction(leapedSeconds_, leapSeconds);
            }
            break;
    }
    used_ = used_ || used;
    if (used_) progress_ = 1.0f;
    // Tests this frame's result, not the lasting used_, so the call repeats on each frame the
    // condition still holds, such as while the dolphin stays at the floor.
    if (used && GameController::instance) GameController::instance->OnTutorialEnd(stepIndex);
}

bool TutorialControlWatch::PushUsed(float dt) {
    float deflection = 0.0f;
    // A joystick, when set, is the only source; the axis is read only without one.
    if (joystick) {
        deflection = glm::length(joystick->RawInput());
    } else if (const Input* input = inputAxis.empty() ? nullptr : GetWorld().GetSystem<Input>()) {
        deflection = std::abs(input->GetAxis(inputAxis));
    } else {
        return false;
    }
    if (deflection >= pushThreshold) {
        pushed_ = true;
        // Letting go does not clear this time, so shorter pushes add up: two of 0.6 seconds meet a
        // goal of 1 second when the second ends.
        pushedSeconds_ += dt;
        return false;
    }
    // A stick between 0.1 and the threshold neither adds time nor counts as let go.
    if (!pushed_ || deflection > 0.1f) return false;
    pushed_ = false;
    return pushedSeconds_ >= pushSeconds;
}

bool TutorialControlWatch::TurnUsed() {
    const CameraAutoAlign* camera = view.Get();
    if (camera == nullptr) return false;
    const float total = camera->ManualTurnDegrees();
    if (!turnStarted_) {
        // Turns made before this control showed belong to earlier steps.
        turnStarted_ = true;
        turnedFrom_ = total;
        lastTurnTotal_ = total;
        return false;
    }
    // The view is at rest once the total equals last frame's, so a turn past the goal counts only
    // when it stops.
    const bool stillTurning = total != lastTurnTotal_;
    lastTurnTotal_ = total;
    return !stillTurning && total - turnedFrom_ >= turnDegrees;
}

bool TutorialControlWatch::DepthReached(const DolphinMovement& swim) const {
    const float y = swim.GetTransform().Position().y;
    return use == Use::DiveToFloor ? y <= swim.lowerLimitY + depthTolerance : y >= swim.upperLimitY - depthTolerance;
}

DolphinMovement* TutorialControlWatch::PlayerSwim() const {
    // Looked up afresh on each call, since the controller or player may be absent. A null result
    // makes the depth and leap cases skip the frame and keep their progress.
    GameController* gc = GameController::instance.Get();
    SceneObject* player = gc != nullptr ? gc->Player.Get() : nullptr;
    return player != nullptr ? player->GetComponent<DolphinMovement>() : nullptr;
}

}  // namespace dp::game
