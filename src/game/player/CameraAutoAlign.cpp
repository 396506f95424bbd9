/*
 * Each update handles the player's camera turns first, then at most lets an automatic turn follow,
 * and finally records the heading it leaves behind. That order is what tells the two apart: a
 * change found since the recorded heading, or made by a touch, counts as manual, while the swing
 * and the alignment fall outside both measurements. Manual turns feed the steering heading and,
 * through a shared timestamp, hold the automatic ones off.
 */
#include "game/player/CameraAutoAlign.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/render/FreeLookRig.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gameplay/GameController.h"
#include "game/player/DolphinMovement.h"

namespace dp::game {

void CameraAutoAlign::OnCreate() {
    if (!freeLook) freeLook = Ref<FreeLookRig>(GetComponent<FreeLookRig>());
}

float CameraAutoAlign::GameTime() const { return static_cast<float>(GetWorld().GetTime().TimeSeconds()); }

void CameraAutoAlign::Start() {
    const KeyValueStore* store = GetWorld().Service<KeyValueStore>();
    const int i = store != nullptr ? store->GetInt("Selected", 0) : 0;
    const GameController* gc = GameController::instance.Get();
    // The dolphin that plays: the controller's player once it is set, else the stored
    // choice, where a choice the scene does not have plays dolphin 0, as the controller
    // does.
    SceneObject* c = gc != nullptr ? gc->Player.Get() : nullptr;
    // With no controller, or no characters, c stays null: the dolphin reference is then empty and
    // the rig is left as it was.
    if (c == nullptr && gc != nullptr && !gc->Characters.empty()) {
        // The sign is tested before the cast to an unsigned index. With four characters, a stored
        // -1 or 4 falls back to 0, and so does a valid index whose slot is empty.
        const bool inRange = i >= 0 && i < static_cast<int>(gc->Characters.size()) &&
                             gc->Characters[static_cast<std::size_t>(i)];
        c = gc->Characters[inRange ? static_cast<std::size_t>(i) : 0].Get();
    }
    dolphin = c != nullptr ? Ref<DolphinMovement>(c->GetComponent<DolphinMovement>()) : Ref<DolphinMovement>();
    FreeLookRig* rig = freeLook.Get();
    if (c == nullptr || rig == nullptr) return;
    rig->SetFollow(&c->GetTransform());
    // The level starts with the camera behind the dolphin, looking where it looks.
    rig->SetHorizontalAxis(c->GetTransform().EulerAngles().y);
    rig->SetLookAt(&c->GetTransform());
    for (FreeLookRig::OrbitCamera* camera : rig->OrbitCameras(FreeLookRig::kMiddleOrbit))
        camera->lookAt = Ref<SceneObject>(c);
}

void CameraAutoAlign::Update(float dt) {
    FreeLookRig* rig = freeLook.Get();
    // Turns since this component last set the heading are the player's (keys, a pad).
    float manual = rig != nullptr && haveHeading_ ? rig->HorizontalAxis() - lastHeading_ : 0.0f;
    // Touch turns are measured around the call and added to the earlier ones. If keys took the
    // heading from 10 to 14 and a drag takes it to 20, manual is 4 + 6 = 10. Opposite turns within
    // one frame cancel before the absolute value is added to the total.
    const float beforeTouches = rig != nullptr ? rig->HorizontalAxis() : 0.0f;
    if (HandleTouchOrMouseRotation()) lastManualRotationTime = GameTime();
    if (rig != nullptr) manual += rig->HorizontalAxis() - beforeTouches;
    steeringHeading_ += manual;
    manualTurnDegrees_ += std::abs(manual);

    const DolphinMovement* d = dolphin.Get();
    const bool playerTurning = GameTime() - lastManualRotationTime <= deadZoneTime;
    if (d == nullptr || playerTurning) {
        swinging_ = false;
    } else {
        // The swing goes first because it decides swinging_; while that stays set, the gentler
        // alignment is skipped.
        SwingBehindDolphin(dt);
        if (!swinging_ && d->IsMovingStrictForward()) AlignBehindDolphin();
    }

    if (rig != nullptr) {
        // With the stick at rest the steering heading takes over the rig's, automatic turns
        // included. The heading is recorded only now, after those turns; recorded earlier, a swing
        // step would look like a manual turn in the next frame.
        if (d == nullptr || d->StickAtRest()) steeringHeading_ = rig->HorizontalAxis();
        lastHeading_ = rig->HorizontalAxis();
        haveHeading_ = true;
    }
    if (SceneObject* frame = steeringFrame.Get())
        frame->GetTransform().SetRotation(QuatFromEuler({0.0f, steeringHeading_, 0.0f}));
}

void CameraAutoAlign::SwingBehindDolphin(float dt) {
    FreeLookRig* rig = freeLook.Get();
    const DolphinMovement* d = dolphin.Get();
    if (rig == nullptr || d == nullptr) return;
    const float a = rig->HorizontalAxis();
    const float r = ShortestAngle(a, d->GetTransform().EulerAngles().y);
    if (d->CurrentSpeed() <= 0.15f) swinging_ = false;
    else if (std::abs(r) > swingStartDegrees) swinging_ = true;
    if (!swinging_) return;
    // With the default speeds and dt 0.02 the limit is 4.8 degrees. At 170 degrees off, the eased
    // step of 13.6 is cut to 4.8; at 40 degrees off, the step of 3.2 passes unchanged.
    const float limit = swingMaxDegreesPerSecond * dt;
    rig->SetHorizontalAxis(a + std::clamp(r * Clamp01(swingSpeed * dt), -limit, limit));
    if (std::abs(r) < 3.0f) swinging_ = false;
}

// Sets the same timestamp a drag does, without turning the rig. It covers deadZoneTime seconds, so
// an input that lasts longer has to call it again.
void CameraAutoAlign::HoldAlignment() { lastManualRotationTime = GameTime(); }

// True means a finger is held on the camera's side, even one that is not moving, so a resting
// finger also keeps the automatic turns off.
bool CameraAutoAlign::HandleTouchOrMouseRotation() {
    const Input* input = GetWorld().GetSystem<Input>();
    if (input == nullptr) return false;
    FreeLookRig* rig = freeLook.Get();
    const float halfWidth = static_cast<float>(input->ScreenWidth()) * 0.5f;
    bool result = false;
    for (int i = 0; i < input->TouchCount(); ++i) {
        const Touch& touch = input->GetTouch(i);
        switch (touch.phase) {
            case TouchPhase::Began:
                touchStartPos[touch.fingerId] = touch.position;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                auto it = touchStartPos.find(touch.fingerId);
                glm::vec2 s = it != touchStartPos.end() ? it->second : glm::vec2(0.0f);
                // A finger with no recorded start is judged by where it is now. This position is
                // not stored, so it is judged again in each frame.
                if (glm::dot(s, s) < 1e-10f) s.x = touch.position.x;
                if (s.x > halfWidth) {
                    // Fingers add up, each by its own movement: 50 pixels at the default 0.12 turn
                    // the rig 6 degrees.
                    if (rig != nullptr) rig->SetHorizontalAxis(rig->HorizontalAxis() + touch.deltaPosition.x * xDegreesPerPixel);
                    result = true;
                }
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                touchStartPos.erase(touch.fingerId);
                break;
        }
    }
    return result;
}

void CameraAutoAlign::AlignBehindDolphin() {
    FreeLookRig* rig = freeLook.Get();
    const DolphinMovement* d = dolphin.Get();
    if (rig == nullptr || d == nullptr) return;
    const float target = d->GetTransform().EulerAngles().y;
    const float a = rig->HorizontalAxis();
    const float r = ShortestAngle(a, target);
    // Turns by a share of the remaining angle, so it slows as it closes in: 20 degrees off with a
    // frame of 0.02 s gives 20 * 0.06 = 1.2 degrees. The clamp keeps a long frame from
    // overshooting the target.
    rig->SetHorizontalAxis(a + r * Clamp01(alignSpeed * GetWorld().GetTime().DeltaSeconds()));
}

}  // namespace dp::game
