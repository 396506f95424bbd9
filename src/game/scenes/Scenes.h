#pragma once
// Registers the game's scenes with a world, each under its name and build position:
// 0 the loading scene, 1 "MainMenu", 2 "Level Selection", 3 "Character Selection",
// 4 "GamePlay". The app calls this once before loading the first scene.

namespace dp {
class World;
}

namespace dp::game {

void RegisterGameScenes(World& world);

}  // namespace dp::game
