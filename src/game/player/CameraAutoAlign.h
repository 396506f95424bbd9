#pragma once
// Drives the follow camera's free-look rig. On its first frame it binds the rig to the
// dolphin stored under "Selected"; a finger that touched down on the right half of the
// screen turns the rig by its horizontal movement (the mouse counts as finger 0); and
// once nobody has turned the camera for deadZoneTime seconds while the dolphin swims
// straight away from it, the rig's heading eases toward the dolphin's, so the camera
// settles behind it. Fingers that touched down on the left half (the joystick's side)
// never turn the camera, wherever they slide.
//
// A dolphin that has turned round and swims toward the camera is not left facing it: the
// rig swings round behind it, quickly but without a snap, and stays behind it until the
// player turns the camera or the dolphin stops. So that the swing does not turn the dolphin
// too, the stick steers by a frame of its own (steeringFrame): the camera's heading while
// the stick is at rest, turned by the player's own camera turns while it is held, never by
// the automatic ones.
//
// Times are scaled game time: in a paused game nothing aligns, but drags still turn.

#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class FreeLookRig;
}

namespace dp::game {

class DolphinMovement;

class CameraAutoAlign : public Cloneable<CameraAutoAlign> {
public:
    Ref<FreeLookRig> freeLook;           // empty on creation: the rig on this object
    Ref<DolphinMovement> dolphin;        // set on the first frame
    float alignSpeed = 3.0f;             // per second, of the remaining angle
    float deadZoneTime = 1.0f;           // seconds after the last manual turn
    float xDegreesPerPixel = 0.12f;
    float swingSpeed = 4.0f;                  // per second, of the remaining angle, swinging round
    float swingMaxDegreesPerSecond = 240.0f;  // the swing's top speed
    float swingStartDegrees = 110.0f;         // the dolphin's heading this far off the camera's
    Ref<SceneObject> steeringFrame;           // may be empty; turned to the stick's heading

    bool HandleTouchOrMouseRotation();
    void AlignBehindDolphin();
    // Counts this frame as a manual turn, for inputs other than touches (a controller
    // stick turning the rig), so the alignment does not fight them.
    void HoldAlignment();

    float LastManualRotationTime() const { return lastManualRotationTime; }
    // Degrees the player has turned the view by, all turns added up whichever way.
    float ManualTurnDegrees() const { return manualTurnDegrees_; }
    bool Swinging() const { return swinging_; }
    float SteeringHeading() const { return steeringHeading_; }

    std::string ComponentName() const override { return "CameraAutoAlign"; }

protected:
    void OnCreate() override;
    void Start() override;
    void Update(float dt) override;

private:
    float GameTime() const;
    void SwingBehindDolphin(float dt);

    float lastManualRotationTime = -999.0f;
    std::map<int, glm::vec2> touchStartPos;
    bool swinging_ = false;
    bool haveHeading_ = false;
    float lastHeading_ = 0.0f;      // where this component left the rig's heading
    float steeringHeading_ = 0.0f;
    float manualTurnDegrees_ = 0.0f;
};

}  // namespace dp::game
