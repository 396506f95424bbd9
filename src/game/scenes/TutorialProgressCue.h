#pragma once
// On the tutorial box: a bar under the prompt that fills as the player does what the step
// asks (the seconds of the swim, the degrees of the look, the depth of the dive and of the
// rise, the leap's time in the air), so a player who stops short sees how much more is
// wanted. When a step counts, the bar stands full in green with a tick for a moment (the
// step's sound plays with it), then empties for the next step; after the last step it goes.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Image;
class Slider;
}  // namespace dp

namespace dp::game {

class TutorialProgressCue : public Component {
public:
    Ref<Slider> bar;
    Ref<Image> fill;
    Ref<SceneObject> tick;    // shown while a passed step is confirmed
    float confirmSeconds = 0.7f;

    std::string ComponentName() const override { return "TutorialProgressCue"; }

    // The bar's fill, 0 to 1.
    float Fill() const;
    bool Confirming() const { return confirmLeft_ > 0.0f; }

protected:
    void Update(float dt) override;

private:
    std::int32_t shownStep_ = -1;
    float confirmLeft_ = 0.0f;
};

}  // namespace dp::game
