#include "game/analytics/AnalyticsManagers.h"

#include "engine/core/SceneObject.h"

namespace dp::game {

AnalyticsManagers BuildAnalyticsManagers(World& world) {
    world.Build([&] {
        world.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
        SceneObject& wrapperObject = world.CreateObject("FbAnalytics");
        auto& wrapper = wrapperObject.AddComponent<FbAnalytics>();
        // A child of the wrapper: an inactive object never runs its own creation step, so
        // it could not mark itself to survive; this way it survives (or goes) with the
        // wrapper, and a removed copy takes its inactive manager along.
        SceneObject& remoteObject = world.CreateObject("HalcyraDataManager", &wrapperObject);
        remoteObject.SetActive(false);
        wrapper.HalcyraDataManager = &remoteObject.AddComponent<HalcyraDataManager>();
    });
    AnalyticsManagers managers;
    managers.byteBrew = ByteBrewManager::Instance;
    managers.fbAnalytics = FbAnalytics::instance;
    if (FbAnalytics* wrapper = managers.fbAnalytics.Get()) managers.halcyraDataManager = wrapper->HalcyraDataManager;
    return managers;
}

}  // namespace dp::game
