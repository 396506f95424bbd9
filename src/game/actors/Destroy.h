#pragma once
// A goal's trigger volume: a ball tagged "Football" arriving in it is taken out of play,
// knocks the pins over (the "Fall" trigger of their animator, with the bowling sound),
// leaves an effect where it arrived and completes one task. Anything else is ignored.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp {
class Animator;
}

namespace dp::game {

class Destroy : public Component {
public:
    Ref<SceneObject> DestroyParticle;      // template copied where the ball arrives; may be empty
    Ref<Animator> Pins_AnimationController;  // the pins' animator; may be empty

    std::string ComponentName() const override { return "Destroy"; }

protected:
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace dp::game
