#pragma once
// On the trainer's animated model (a child of the object that turns): throws fish for the
// dolphin. A throw has two steps, reached from the throwing clip's events:
//   ChooseTarget              picks a landing point at random, lights its marker and turns
//                             the parent toward it (about the vertical axis, easing out)
//   ThrowFishAtRandomTarget   copies the fish one unit above the trainer and flies it along
//                             a Bezier arc (3 units over the midpoint) to the point chosen
//                             last, at fishMoveSpeed along the straight line; at the end the
//                             fish sits on the point, the marker of the point chosen last at
//                             that moment goes out, and the fish is deactivated, at once or
//                             after floating there for landedFishSeconds
// Several flights and turns may run at once; they stop with the trainer's object.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class TrainerProperties : public Component {
public:
    Ref<SceneObject> fishPrefab;                 // template; each throw makes a copy
    std::vector<Ref<SceneObject>> fishTargets;   // landing points
    std::vector<Ref<SceneObject>> TargetParticles;  // marker of each landing point, same index
    int randomIndex = 0;                         // landing point chosen last
    float fishMoveSpeed = 5.0f;                  // units per second along the straight line; > 0
    // How long a landed fish floats on its point before it goes. A fish is in the dolphin's
    // reach only near the end of its flight, and a bite takes a second: a fish that went at
    // once could never be eaten by a dolphin waiting where it lands.
    float landedFishSeconds = 0.0f;

    void ChooseTarget();
    void ThrowFishAtRandomTarget();
    Routine RotateTowards(Ref<SceneObject> target);
    Routine MoveFishToTarget(Ref<SceneObject> fish, glm::vec3 targetPos);

    std::string ComponentName() const override { return "TrainerProperties"; }
};

}  // namespace dp::game
