#pragma once
// Tells the game controller when the player has used a tutorial control: a clear push of
// the joystick (touch, mouse or keys), or of a named input axis when no joystick is set
// (the look keys), that is then let go counts as one use, so the next step is not
// revealed while the player is still holding it.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Joystick;
}

namespace dp::game {

class TutorialControlWatch : public Component {
public:
    Ref<Joystick> joystick;
    std::string inputAxis;  // read from the world's Input when `joystick` is empty
    std::int32_t stepIndex = 0;
    float pushThreshold = 0.5f;  // deflection that counts as a deliberate push

    std::string ComponentName() const override { return "TutorialControlWatch"; }

protected:
    void Update(float dt) override;

private:
    bool pushed_ = false;
};

}  // namespace dp::game
