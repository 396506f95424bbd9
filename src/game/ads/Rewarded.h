#pragma once
// The direct network's rewarded unit. The earned-reward notification (possibly on an SDK
// thread) only raises isRewarded; the per-frame step lowers it and runs RewardHandle on the
// main thread. RewardHandle stays stored until the next served show request replaces it.

#include <functional>

#include "game/ads/FullScreenAdUnit.h"
#include "game/ads/RewardFlag.h"

namespace dp::game {

class Rewarded : public FullScreenAdUnit {
public:
    RewardFlag isRewarded;
    std::function<void()> RewardHandle;  // the callback of the latest served show request

    // Without a loaded ad the callback is dropped.
    void ShowAd(std::function<void()> reward);
    sdk::AdFormat Format() const override { return sdk::AdFormat::Rewarded; }
    std::string ComponentName() const override { return "Rewarded"; }

protected:
    void Update(float dt) override;
};

}  // namespace dp::game
