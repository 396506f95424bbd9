#pragma once
// Tells the game controller when the player has used the tutorial's joystick: a clear
// push of the stick (touch, mouse or keys) that is then let go counts as one use, so
// the next step is not revealed while the player is still holding the stick.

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
    std::int32_t stepIndex = 0;
    float pushThreshold = 0.5f;  // deflection that counts as a deliberate push

    std::string ComponentName() const override { return "TutorialControlWatch"; }

protected:
    void Update(float dt) override;

private:
    bool pushed_ = false;
};

}  // namespace dp::game
