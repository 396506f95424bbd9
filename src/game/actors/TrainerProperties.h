#pragma once
// On the trainer's animated model (a child of the object that turns): throws fish for the
// dolphin. A throw has two steps, reached from the throwing clip's events:
//   ChooseTarget              picks a landing point at random, lights its marker and turns
//                             the parent toward it (about the vertical axis, easing out)
//   ThrowFishAtRandomTarget   copies the fish one unit above the trainer and flies it along
//                             a Bezier arc (3 units over the midpoint) to the point chosen
//                             last, at fishMoveSpeed along the straight line; at the end the
//                             fish sits on the point, that point's marker goes out (unless
//                             the point has been chosen again since the throw, for a fish
//                             still to come), and the fish is deactivated, at once or after
//                             floating there for landedFishSeconds
// Several flights and turns may run at once; they stop with the trainer's object.

#include <cstdint>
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
    // The throw that would follow the last choice is not made (play has ended): the point
    // chosen goes dark unless a fish in the air is still headed there.
    void ForgoThrow();
    Routine RotateTowards(Ref<SceneObject> target);
    Routine MoveFishToTarget(Ref<SceneObject> fish, glm::vec3 targetPos);

    std::string ComponentName() const override { return "TrainerProperties"; }

private:
    struct Flight {
        Ref<SceneObject> fish;
        int point;             // the landing point chosen for it
        std::uint64_t choice;  // which choice of that point it was thrown on
    };
    void PutOutMarkerOf(const SceneObject& fish);

    std::vector<Flight> flights_;            // fish thrown and not yet landed
    std::vector<std::uint64_t> lastChoice_;  // per landing point, the latest choice that lit it
    std::uint64_t choices_ = 0;
};

}  // namespace dp::game
