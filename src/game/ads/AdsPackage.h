#pragma once
// Builds the ads package root: the scene-surviving object that holds the facade, the
// mediation manager, the direct-network wrapper with its six units, the consent flow, the
// full-screen dim background (AdBg), the "No ads available right now" notice (NoAds) and
// the presentation of the local SDKs' ads and consent form. The first scene builds it; a
// later scene that builds it again gets a copy that removes itself on creation.
//
// Ad-unit ids and the SDK key come from the ad-unit settings (a world service, or passed
// in), never from code.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "sdk/ads/AdUnitSettings.h"

namespace dp::game {

struct AdsPackageOptions {
    bool withConsentManager = true;
    bool withPresentation = true;  // draws the local SDKs' overlays, views and consent form
};

inline constexpr const char* kNoAdsText = "No ads available right now";

SceneObject& BuildAdsPackage(World& world, const sdk::AdUnitSettings& units, const AdsPackageOptions& options = {});
// Reads the ids from the world's sdk::AdUnitSettings service; without one, an error line
// and the package is built with no ids (nothing can load).
SceneObject& BuildAdsPackage(World& world, const AdsPackageOptions& options = {});

}  // namespace dp::game
