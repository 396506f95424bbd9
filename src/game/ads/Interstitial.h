#pragma once
// The direct network's interstitial unit. Showing raises the facade's AdShown.

#include "game/ads/FullScreenAdUnit.h"

namespace dp::game {

class Interstitial : public FullScreenAdUnit {
public:
    void ShowAd();
    sdk::AdFormat Format() const override { return sdk::AdFormat::Interstitial; }
    std::string ComponentName() const override { return "Interstitial"; }
};

}  // namespace dp::game
