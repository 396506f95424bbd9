#include "game/scenes/Scenes.h"

#include "engine/core/World.h"
#include "game/scenes/GamePlayScene.h"

namespace dp::game {

void RegisterGameScenes(World& world) {
    world.RegisterScene(std::string(kGamePlaySceneName), kGamePlayBuildPosition,
                        [](World& w) { BuildGamePlayScene(w); });
}

}  // namespace dp::game
