#pragma once
// Runs its listeners when its object becomes active (onEnable) and when it stops being
// active, is disabled or is destroyed (onDisable). Scenes use it to tie panels to effects
// such as showing an ad placement while a panel is up.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace dp {

class EventList : public Cloneable<EventList> {
public:
    UiEvent<> onEnable;
    UiEvent<> onDisable;

    std::string ComponentName() const override { return "EventList"; }

protected:
    void OnEnable() override { onEnable.Invoke(); }
    void OnDisable() override { onDisable.Invoke(); }
};

}  // namespace dp
