#pragma once
// Wiring a scene's dolphins and follow camera to the controls. The scene builder calls
//   BindPlayerInput(input);                                  once, for the keys and pads
//   AttachPlayerControls(dolphin, controls);                 for every dolphin
//   AttachFollowCamera(cameraRigObject, mainCameraObject);   once
// Every dolphin may share the same buttons: only the game controller's Player acts.
// AttachPlayerControls also runs BindPlayerInput when the world has an Input.
//
// Keys and pads: the stick follows WASD / arrows / the left stick (the Input's
// "Horizontal" and "Vertical") through the on-screen joystick; "Look X" (J / L, right
// stick x) swings the follow camera like a drag on the right half. The buttons' keys are
// rows of the game's control table and press the widgets themselves, never the dolphin.

#include <cstdint>
#include <string>

namespace dp {
class Button;
class Input;
class Joystick;
class SceneObject;
}  // namespace dp

namespace dp::game {

class CameraAutoAlign;
class DolphinMovement;
struct Model;

struct PlayerControls {
    Joystick* joystick = nullptr;
    Button* up = nullptr;      // press: OnUpPressed, release: OnUpReleased
    Button* down = nullptr;    // press: OnDownPressed, release: OnDownReleased
    Button* jump = nullptr;    // click: Jump
    SceneObject* viewCamera = nullptr;  // the camera the stick is relative to
    // When set and the dolphin has no animator yet, one is added with the dolphin
    // controller for this model, its parts mounted at `modelMountPath`.
    const Model* model = nullptr;
    std::string modelMountPath;
    SceneObject* steeringFrame = nullptr;  // null: the stick steers by the view camera
};

// Binds the named axes above (replacing earlier bindings of those names).
void BindPlayerInput(Input& input);

// Adds (or reuses) the dolphin's swim controller, points it at the widgets and camera, adds the bubble and splash effects when it has none, and binds the
// buttons. Returns the swim controller.
DolphinMovement& AttachPlayerControls(SceneObject& dolphin, const PlayerControls& controls);

// Where the booster finds a dolphin's top speed: hand this to the game controller's
// PlayerMaxSpeed. Null for an object without a swim controller.
float* PlayerMaxSpeed(SceneObject& player);

// Adds (or reuses) the free-look rig, the automatic alignment and the stick turning on
// `rigObject`; the rig places `cameraObject` (null: the object tagged "MainCamera") and
// keeps it on the dolphin's side of the colliders on `collisionMask`'s layers. The
// aligner's steeringFrame is made here: hand it to the dolphins as PlayerControls'.
CameraAutoAlign& AttachFollowCamera(SceneObject& rigObject, SceneObject* cameraObject, std::uint32_t collisionMask = 1u);

}  // namespace dp::game
