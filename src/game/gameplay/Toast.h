#pragma once
// A short message over the screen ("GOAL!", "+50 COINS") with a sound, that goes after a
// moment of real time: the cue a player gets for what happened out of view or without a
// sign of its own. One per scene, on a canvas over the screen's controls; it takes no press.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Text;
}

namespace dp::game {

class Toast : public Component {
public:
    Ref<SceneObject> panel;       // shown while the message is up
    Ref<Text> label;
    float seconds = 1.8f;         // real time the message stays up

    // Shows `message` (over any message already up) and plays `sound` as an effect.
    void Show(const std::string& message, const AudioClipPtr& sound = {});
    bool Showing() const;
    // The toast of the current scene, or null.
    static Toast* Of(World& world);

    std::string ComponentName() const override { return "Toast"; }

protected:
    void Update(float dt) override;

private:
    double hideAtRealSeconds_ = 0.0;
};

}  // namespace dp::game
