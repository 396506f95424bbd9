#pragma once
// Placeholder for the tracking-permission request of another platform; does nothing here.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class AttPermissionRequest : public Component {
public:
    std::string ComponentName() const override { return "AttPermissionRequest"; }
};

}  // namespace dp::game
