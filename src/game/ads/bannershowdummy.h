#pragma once
// Placeholder that keeps its object alive across scene loads; it has no other behaviour.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class bannershowdummy : public Component {
public:
    std::string ComponentName() const override { return "bannershowdummy"; }

protected:
    void Start() override;
};

}  // namespace dp::game
