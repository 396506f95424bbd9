#pragma once
// The direct network's app-open unit. Showing puts up the facade's background first; the
// wrapper's ShowAppOpen raises AdShown whether or not this unit had an ad.

#include "game/ads/FullScreenAdUnit.h"

namespace dp::game {

class AppOpen : public FullScreenAdUnit {
public:
    void ShowAd();
    sdk::AdFormat Format() const override { return sdk::AdFormat::AppOpen; }
    std::string ComponentName() const override { return "AppOpen"; }
};

}  // namespace dp::game
