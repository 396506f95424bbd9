#pragma once
// The "GamePlay" scene: every level of the game in one scene, the dolphins, the trainer,
// the intro camera, effects, the play screen and its menus, built from the level and
// dolphin data. Only the level stored under "CurrentLevel" is activated by the game
// controller on its first frame.
//
// Objects a script or test reaches by name: the buttons are named after the operation
// they call (Pause_btn, Resume_btn, Retry_btn, Home_btn, NextLevel_btn, RevivePlayer,
// DoubleCoinsRewarded, Eat, Shoot, Jump, OnUpPressed, OnDownPressed), and the panels
// after the controller's fields (PauseMenu, GameOverMenu, LevelCompleteMenu,
// Gameplay_Panel, InstructionBox, TutorialBox, RateUs_Panel, ...).

#include <vector>

#include "game/menus/GameSceneNames.h"
#include "game/scenes/LevelData.h"

namespace dp {
class World;
}

namespace dp::game {

// Builds the scene from the data compiled into the game.
void BuildGamePlayScene(World& world);
// Builds it from the given records (tests and tools).
void BuildGamePlayScene(World& world, const std::vector<LevelRecord>& levels,
                        const std::vector<DolphinRecord>& dolphins);

}  // namespace dp::game
