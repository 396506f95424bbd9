#pragma once
// The small tag under an on-screen control that names its keyboard key. It shows while the
// player plays with keys, a controller or a mouse, and hides once they touch the screen: a
// phone's player has no keys, and the tags only cover the view. A key press brings them back.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class KeyTag : public Component {
public:
    std::string ComponentName() const override { return "KeyTag"; }

protected:
    void Update(float dt) override;

private:
    bool shown_ = true;
};

}  // namespace dp::game
