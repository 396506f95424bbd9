/*
 * Each input step passes the frame's unscaled time to the mediation and direct networks, then
 * updates the consent SDK.
 */
#include "game/ads/LocalAdSdkSystem.h"

#include "engine/core/World.h"
#include "sdk/ads/LocalDirectAdNetwork.h"
#include "sdk/ads/LocalMediationSdk.h"
#include "sdk/consent/LocalConsentSdk.h"

namespace dp::game {

void LocalAdSdkSystem::OnInput(World& world) {
    const double realSeconds = world.GetTime().UnscaledDeltaSeconds();
    // The cast gives null for a missing service or another implementation, which is then skipped.
    if (auto* mediation = dynamic_cast<sdk::LocalMediationSdk*>(world.Service<sdk::MediationSdk>()))
        mediation->Update(realSeconds);
    if (auto* direct = dynamic_cast<sdk::LocalDirectAdNetwork*>(world.Service<sdk::DirectAdNetwork>()))
        direct->Update(realSeconds);
    if (auto* consent = dynamic_cast<sdk::LocalConsentSdk*>(world.Service<sdk::ConsentSdk>())) consent->Update();
}

}  // namespace dp::game
