#pragma once
// The "Level Selection" scene (build position 2): the park behind, the coin total, one
// button per level of the level data in level order (SelectLevel_0, SelectLevel_1, ...;
// each button's first child is its lock), and BackToMainMenu.

#include <vector>

#include "game/scenes/LevelData.h"

namespace dp {
class World;
}

namespace dp::game {

void BuildLevelSelectionScene(World& world);
void BuildLevelSelectionScene(World& world, const std::vector<LevelRecord>& levels);

}  // namespace dp::game
