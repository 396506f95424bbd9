#pragma once
// Runs its scene-configured listener lists when its object is activated and deactivated.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace dp::game {

class OnEnableDisable : public Component {
public:
    UiEvent<> onEnable;
    UiEvent<> onDisable;

    std::string ComponentName() const override { return "OnEnableDisable"; }

protected:
    void OnEnable() override { onEnable.Invoke(); }
    void OnDisable() override { onDisable.Invoke(); }
};

}  // namespace dp::game
