#pragma once
// Tells the game controller when the player has used a tutorial control, and used it for
// real, so each step takes the moment it teaches rather than a tap:
// - Push: the joystick (touch, mouse or keys), or a named input axis when no joystick is
//   set, pushed clearly for pushSeconds in all (one long push or several) and then let go,
//   so the next step is not revealed while the player is still holding it.
// - TurnView: the view turned by the player (a drag on the look area, the look keys or a
//   pad) by turnDegrees in all, counted once the turning stops.
// - DiveToFloor / RiseToSurface: the dolphin taken by DOWN as deep as it goes, or by UP
//   back to the water line, where sinking or rising stops of itself.
// - Leap: a jump played out, counted as the dolphin is back in the water.
// A watch only speaks while its control is shown (its object is the step's control) and
// the controller ignores it on any step but its own. Progress() says how far the player is
// with it, for the cue that fills as they go.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Joystick;
}

namespace dp::game {

class CameraAutoAlign;
class DolphinMovement;

class TutorialControlWatch : public Component {
public:
    enum class Use { Push, TurnView, DiveToFloor, RiseToSurface, Leap };

    Use use = Use::Push;
    std::int32_t stepIndex = 0;

    // Push
    Ref<Joystick> joystick;
    std::string inputAxis;       // read from the world's Input when `joystick` is empty
    float pushThreshold = 0.5f;  // deflection that counts as a deliberate push
    float pushSeconds = 0.0f;    // pushed this long in all before a let-go counts

    // TurnView
    Ref<CameraAutoAlign> view;
    float turnDegrees = 45.0f;

    // DiveToFloor, RiseToSurface: how near the limit counts as there
    float depthTolerance = 0.05f;

    // Leap: how long a leap is in the air, for its progress
    float leapSeconds = 1.0f;

    std::string ComponentName() const override { return "TutorialControlWatch"; }

    float PushedSeconds() const { return pushedSeconds_; }
    // 0 (nothing done yet) to 1 (used): the seconds pushed, the degrees turned, the depth
    // between the water line and the floor, the leap's time in the air. A push held past its
    // seconds, or a turn that is still going, stays short of 1 until it counts.
    float Progress() const { return progress_; }

protected:
    void Update(float dt) override;

private:
    bool PushUsed(float dt);
    bool TurnUsed();
    bool DepthReached(const DolphinMovement& swim) const;
    DolphinMovement* PlayerSwim() const;

    bool pushed_ = false;
    float pushedSeconds_ = 0.0f;
    bool turnStarted_ = false;
    float turnedFrom_ = 0.0f;  // the view's turn total when this step's control showed
    float lastTurnTotal_ = 0.0f;
    bool wasLeaping_ = false;
    float leapedSeconds_ = 0.0f;
    bool used_ = false;
    float progress_ = 0.0f;
};

}  // namespace dp::game
