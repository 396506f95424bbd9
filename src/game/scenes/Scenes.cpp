/*
 * Registers a builder for each of the five scenes under its name and build position, so the world
 * can build a scene on request. Nothing is built here, so registration has to come before the
 * first scene is loaded.
 */
#include "game/scenes/Scenes.h"

#include "engine/core/World.h"
#include "game/menus/GameSceneNames.h"
#include "game/scenes/CharacterSelectionScene.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/LevelSelectionScene.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/MainMenuScene.h"

namespace dp::game {

void RegisterGameScenes(World& world) {
    world.RegisterScene(std::string(kLoadingSceneName), kLoadingBuildPosition, [](World& w) { BuildLoadingScene(w); });
    // BuildMainMenuScene is overloaded; the lambda picks the one-argument form, which reads the
    // built-in reward data.
    world.RegisterScene(std::string(kMainMenuSceneName), kMainMenuBuildPosition,
                        [](World& w) { BuildMainMenuScene(w); });
    world.RegisterScene(std::string(kLevelSelectionSceneName), kLevelSelectionBuildPosition,
                        [](World& w) { BuildLevelSelectionScene(w); });
    world.RegisterScene(std::string(kCharacterSelectionSceneName), kCharacterSelectionBuildPosition,
                        [](World& w) { BuildCharacterSelectionScene(w); });
    world.RegisterScene(std::string(kGamePlaySceneName), kGamePlayBuildPosition,
                        [](World& w) { BuildGamePlayScene(w); });
}

}  // namespace dp::game
