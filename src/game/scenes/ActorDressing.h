#pragma once
// Brings a level's actors to life once their models are in place: balls ready to be
// kicked, goals that take them, pins that fall, predators and rivals on their routes.
// Actor entries of the level data read here (besides "type" and "position"):
//   goal    "name"      the goal's name; goals pair with balls in name order (any case)
//   pins    "name"      the same, for the goal at the pins' foot
//   chaser  "role"      "predator" (tagged "Danger") or "racer" (a rival)
//           "route"     waypoints [[x, y, z], ...] in order; a predator loops them
//           "moveSpeed", "chaseRange"  optional tuning

#include <vector>

#include "game/scenes/LevelData.h"

namespace dp {
class Button;
class SceneObject;
class World;
}  // namespace dp

namespace dp::game {

// Dresses the markers under the level's "Actors" object; `effect` (may be null) is the
// template copied where a ball arrives in a goal.
void DressActors(World& world, SceneObject& levelRoot, const LevelRecord& record, SceneObject* effect);

// Gives every dolphin its ball launcher (which the shoot button's binding calls) and puts
// the advertisement badge on the shoot button.
void AttachBallLaunchers(World& world, const std::vector<SceneObject*>& dolphins, Button& shootButton);

}  // namespace dp::game
