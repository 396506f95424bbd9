#pragma once
// Builds the scene-surviving analytics group the first scene holds: the first analytics
// service's ByteBrewManager, the FbAnalytics wrapper and, under it, the remote-configuration
// manager's object, which starts inactive until FbAnalytics has checked the platform's
// dependencies. Built again (a reloaded scene), each copy removes itself and the group that
// survived carries on.
//
//   AnalyticsManagers managers = BuildAnalyticsManagers(world);  // before the start scene loads

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/FbAnalytics.h"
#include "game/analytics/HalcyraDataManager.h"

namespace dp::game {

struct AnalyticsManagers {
    Ref<ByteBrewManager> byteBrew;                // the surviving instances, after the build
    Ref<FbAnalytics> fbAnalytics;
    Ref<HalcyraDataManager> halcyraDataManager;  // the surviving wrapper's; inactive until it activates it
};

AnalyticsManagers BuildAnalyticsManagers(World& world);

}  // namespace dp::game
