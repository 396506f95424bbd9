#pragma once
// A free-look orbit rig: keeps a camera on one of three stacked orbits (top, middle,
// bottom) around a follow target and aims it at a look-at target.
//
// Axes:
//   horizontal  degrees, a world heading in the same sense as a transform's Euler y: the
//               camera sits on the far side of the orbit and looks along that heading, so
//               a value equal to a target's Euler y puts the camera directly behind it.
//               Not wrapped: 350 + 20 reads 370 (the same place as 10).
//   vertical    0..1: 0 the bottom orbit, 0.5 the middle one, 1 the top one; heights
//               and radii are blended linearly between neighbouring orbits.
//
// Each orbit is a child object carrying an OrbitCamera; an orbit camera's own look-at
// target, when set, replaces the rig's while the camera is nearest that orbit.
//
// The rig reads no input itself: whoever drives it (touch drags, a controller stick)
// writes the axes.
//
// Scenery between the aim point and the camera first lifts the camera (up to maxRise) so
// the line of sight passes over it; what rising cannot clear pulls the camera in along the
// line of sight (clearance says how far it may stand), never nearer than closestDistance:
// scenery closer than that tilts the line of sight up until there is room, looking down on
// the target as against a wall. All happen at once and ease back once the way is clear, so
// nothing solid ever stands between the camera and what it follows, nor the camera in it.
//
// The rig places its camera object (by default the active object tagged "MainCamera")
// in LateUpdate, after every Update has moved the targets. The follow point may be damped
// (scaled time, so a paused game holds it) while changes of the axes show at once, so a
// drag on a paused game still turns the view.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {

class FreeLookRig : public Cloneable<FreeLookRig> {
public:
    struct Orbit {
        float height = 0.0f;  // above the follow target
        float radius = 1.0f;  // horizontal distance from it
    };

    // The camera of one orbit. Several may sit on an orbit's object and its children.
    class OrbitCamera : public Cloneable<OrbitCamera> {
    public:
        Ref<SceneObject> lookAt;  // empty: the rig's look-at target
        std::string ComponentName() const override { return "FreeLookRig::OrbitCamera"; }
    };

    static constexpr int kTopOrbit = 0;
    static constexpr int kMiddleOrbit = 1;
    static constexpr int kBottomOrbit = 2;

    std::array<Orbit, 3> orbits{{{6.0f, 6.0f}, {2.5f, 8.0f}, {0.2f, 6.0f}}};  // top, middle, bottom
    Ref<SceneObject> cameraObject;     // empty: the active object tagged "MainCamera"
    float followDampingSeconds = 0.0f;  // smoothing time of the follow point; 0 follows exactly
    // How far from `from` toward `to` the camera may stand before scenery is in the way
    // (the whole distance when nothing is). Empty: nothing is in the way.
    std::function<float(const glm::vec3& from, const glm::vec3& to)> clearance;
    float clearanceMargin = 0.3f;      // kept between the camera and the scenery
    // The camera never stands nearer the aim point than this: scenery closer along the line
    // behind tilts that line up toward overhead (looking down) until there is room.
    float closestDistance = 0.6f;
    float pullOutSeconds = 0.35f;      // easing back out (and back down)
    float maxRise = 0.0f;              // how far above its orbit the camera may rise over scenery
    float riseHeadroom = 0.0f;         // risen, this much higher than the lowest clear line

    void SetFollow(Transform* target);
    void SetLookAt(Transform* target);
    SceneObject* Follow() const { return follow_.Get(); }
    SceneObject* LookAt() const { return lookAt_.Get(); }

    float HorizontalAxis() const { return horizontalAxis_; }
    void SetHorizontalAxis(float degrees) { horizontalAxis_ = degrees; }
    float VerticalAxis() const { return verticalAxis_; }
    void SetVerticalAxis(float value);  // clamped to 0..1

    // The orbit's object (index kTopOrbit..kBottomOrbit); null before OnCreate or out of range.
    SceneObject* GetRig(int index) const;
    // The orbit cameras on that orbit's object and its active descendants.
    std::vector<OrbitCamera*> OrbitCameras(int index) const;

    // Where the camera goes and what it aims at for the current axes and targets; the
    // pose LateUpdate applies. False when there is nothing to follow.
    bool ComputePose(glm::vec3& positionWorld, glm::vec3& aimPointWorld) const;
    // Places the camera object now (LateUpdate does this each frame).
    void PlaceCamera();

    std::string ComponentName() const override { return "FreeLookRig"; }

protected:
    void OnCreate() override;
    void LateUpdate(float dt) override;

private:
    void Place(float dt);
    Orbit BlendedOrbit() const;
    int NearestOrbit() const;
    SceneObject* CameraTarget() const;
    // The line `out` (aim point to camera) turned `radians` further up toward overhead.
    static glm::vec3 Tilted(const glm::vec3& out, float radians);
    // How far the line behind must tilt up before scenery leaves `nearest` of room along it.
    float ClimbNeeded(const glm::vec3& aim, const glm::vec3& out, float nearest) const;
    static constexpr float kMaxElevation = 1.48f;  // about 85 degrees: overhead, but a heading left

    Ref<SceneObject> follow_;
    Ref<SceneObject> lookAt_;
    std::array<Ref<SceneObject>, 3> rigs_;
    float horizontalAxis_ = 0.0f;
    float verticalAxis_ = 0.5f;
    glm::vec3 pivot_{0.0f};
    glm::vec3 pivotVelocity_{0.0f};
    bool hasPivot_ = false;
    float pulledDistance_ = -1.0f;  // how far from the aim point the camera stands; <0 none
    float risen_ = 0.0f;            // how far above its orbit the camera stands
    float climbed_ = 0.0f;          // how far (radians) the line behind is tilted up past scenery
};

}  // namespace dp
