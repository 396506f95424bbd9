#pragma once
// The one object through which the rest of the game reaches the direct network's units:
// the facade for its fall-backs and banners, the mediation manager to start the first
// loads, and the OnEventAd placements. One instance under the ads package root; a later
// copy removes its own object on creation. Main thread only.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AppOpen.h"
#include "game/ads/BannerAd.h"
#include "game/ads/Interstitial.h"
#include "game/ads/Rewarded.h"
#include "game/ads/RewardedInterstitial.h"
#include "sdk/ads/DirectAdSize.h"

namespace dp::game {

class AdsManagerWrapper : public Component {
public:
    static inline Ref<AdsManagerWrapper> Instance;

    // Scene wiring of the six units.
    Ref<RewardedInterstitial> rewardedInterstitial;
    Ref<Interstitial> _inter;
    Ref<Rewarded> _rewarded;
    Ref<BannerAd> _banner;
    Ref<BannerAd> _rectBanner;
    Ref<AppOpen> _appOpen;
    // Anchored adaptive banner for landscape at the full screen width, set on creation.
    sdk::DirectAdSize adaptiveSize = sdk::DirectAdSize::AnchoredAdaptive(sdk::DirectAdOrientation::Landscape, 1280);

    void ShowInterstitial();
    bool IsInterstitialAvailable() const;
    void ShowRewardedVideo(std::function<void()> reward);
    void ShowRewardedInter(std::function<void()> reward);
    bool IsRewardedInterAvailable() const;
    bool IsRewardedVideoAvailable() const;
    void ShowBanner(int position);  // adaptive size
    void HideBanner();
    void ShowRectBanner(int position);  // 300 x 250
    void HideRectBanner();
    bool isBannerAvailable() const;
    // Shows the app-open unit's ad if it holds one, and raises the facade's AdShown either way.
    void ShowAppOpen();

    std::string ComponentName() const override { return "AdsManagerWrapper"; }

protected:
    void OnCreate() override;
};

}  // namespace dp::game
