#pragma once
// The direct network's rewarded-interstitial unit: like Rewarded, but showing does not
// raise the facade's AdShown, and an empty callback is allowed (with a warning).

#include <functional>

#include "game/ads/FullScreenAdUnit.h"
#include "game/ads/RewardFlag.h"

namespace dp::game {

class RewardedInterstitial : public FullScreenAdUnit {
public:
    RewardFlag isRewardedInter;
    std::function<void()> RewardHandle;

    void ShowAd(std::function<void()> reward);
    bool IsRewardedInterstitialAvailable() const { return IsAdAvailable(); }
    sdk::AdFormat Format() const override { return sdk::AdFormat::RewardedInterstitial; }
    std::string ComponentName() const override { return "RewardedInterstitial"; }

protected:
    void Update(float dt) override;
};

}  // namespace dp::game
