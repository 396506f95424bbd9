#pragma once
// Registers the game's scenes with a world, each under its name and build position
// ("GamePlay" at 4). The app calls this once before loading the first scene.

namespace dp {
class World;
}

namespace dp::game {

void RegisterGameScenes(World& world);

}  // namespace dp::game
