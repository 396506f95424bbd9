#pragma once
// On a goal's mouth: a ball that goes in says so ("GOAL!" and the coin sound), so a goal
// scored where the camera is not looking is not only a change of the task counter.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class GoalCue : public Component {
public:
    std::string message = "GOAL!";

    std::string ComponentName() const override { return "GoalCue"; }

protected:
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace dp::game
