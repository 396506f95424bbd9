#pragma once
// Placeholder carried by icon-ad objects; its reference is scene data that nothing reads.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class EnableDisableIconAd : public Component {
public:
    Ref<SceneObject> consolIcon;
    std::string ComponentName() const override { return "EnableDisableIconAd"; }
};

}  // namespace dp::game
