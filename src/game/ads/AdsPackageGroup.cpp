/*
 * Keeps one ads package alive across scene loads: the first root registers itself, and later ones
 * destroy themselves.
 */
#include "game/ads/AdsPackageGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dp::game {

void AdsPackageGroup::OnCreate() {
    if (live_ && live_.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    live_ = this;
    GetWorld().SurviveSceneLoads(GetObject());
}

}  // namespace dp::game
