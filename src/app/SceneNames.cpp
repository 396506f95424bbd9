/*
 * Registers the app's scenes in a world and reads their names back by trying each build position.
 * SceneChoices runs both steps on a temporary world, so its list comes from the same registration.
 */
#include "app/SceneNames.h"

#include "game/scenes/ShowroomScene.h"
#include "engine/core/World.h"
#include "game/ads/AdsTestScene.h"
#include "game/scenes/Scenes.h"

namespace dp::app {

namespace {
constexpr int kHighestBuildPosition = 255;  // well past every registered position
}

void RegisterAppScenes(World& world) {
    game::RegisterGameScenes(world);
    game::RegisterShowroomScene(world);
    game::RegisterAdsTestScene(world);
}

std::string SceneList(const World& world) {
    std::string out;
    // Positions without a name are skipped, so gaps do no harm, but a scene above 255 would be
    // left out.
    for (int position = 0; position <= kHighestBuildPosition; ++position) {
        const std::string name = world.SceneNameAt(position);
        if (!name.empty()) out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

std::string SceneChoices() {
    World scratch;
    RegisterAppScenes(scratch);
    return SceneList(scratch);
}

}  // namespace dp::app
