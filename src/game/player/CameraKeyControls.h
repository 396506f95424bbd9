#pragma once
// Turns the follow camera with a controller stick or keys (the named axis "Look X"),
// the way a finger drag on the right half of the screen does. Real time, so the view
// can be turned in a paused game as it can by dragging; any turn holds the automatic
// alignment off like a drag does.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class FreeLookRig;
}

namespace dp::game {

class CameraAutoAlign;

class CameraKeyControls : public Cloneable<CameraKeyControls> {
public:
    Ref<FreeLookRig> freeLook;      // empty on creation: the rig on this object
    Ref<CameraAutoAlign> align;     // empty on creation: the alignment on this object
    std::string lookAxis = "Look X";
    float degreesPerSecond = 120.0f;

    std::string ComponentName() const override { return "CameraKeyControls"; }

protected:
    void OnCreate() override;
    void Update(float dt) override;
};

}  // namespace dp::game
