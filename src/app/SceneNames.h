#pragma once
// The scenes a run can start in: the game's own, the showroom and the ads test screen.
// One registration serves the run, --help and the unknown-scene error, so they agree.

#include <string>

namespace dp {
class World;
}

namespace dp::app {

void RegisterAppScenes(World& world);
// "GamePlay, Showroom, AdsTest": the registered scenes in build order.
std::string SceneList(const World& world);
// The same list without a world of one's own (for --help).
std::string SceneChoices();

}  // namespace dp::app
