#pragma once
// Hides the look area's key tag once the player has turned the view themselves (a drag on
// the right half of the screen, or the look keys). The area is the middle of the view, so
// its tag sits over the dolphin's way; once the player knows how to look, it only hides
// the ball and the hoops.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/CameraAutoAlign.h"

namespace dp::game {

class HideOnceLooked : public Component {
public:
    Ref<CameraAutoAlign> align;

    std::string ComponentName() const override { return "HideOnceLooked"; }

protected:
    void Update(float dt) override;

private:
    std::optional<float> seen_;   // the camera's last manual turn when the tag appeared
};

}  // namespace dp::game
