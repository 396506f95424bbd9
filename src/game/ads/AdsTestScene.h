#pragma once
// A test screen for trying every ad request by hand: one button per request, each named
// after the operation it calls (ShowInterstitial, ShowRewardedVideo, ShowAppOpen,
// ShowSmartBanner, ShowRect, HideRect, ShowBanner, HideBanner, ShowBannerAdmob,
// HideBannerAdmob). Registered as "AdsTest"; builds the ads package if none survives yet.

#include "engine/core/World.h"

namespace dp::game {

inline constexpr const char* kAdsTestSceneName = "AdsTest";
inline constexpr int kAdsTestBuildPosition = 90;  // past the game's own scenes

void RegisterAdsTestScene(World& world, int buildPosition = kAdsTestBuildPosition);
void BuildAdsTestScene(World& world);

}  // namespace dp::game
