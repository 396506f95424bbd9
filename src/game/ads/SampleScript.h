#pragma once
// Buttons of the ads test screen, one per request. The facade must exist when pressed.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

class SampleScript : public Component {
public:
    void ShowInterstitial();
    void ShowRewardedVideo();  // with TestReward as the callback
    void ShowAppOpen();
    void ShowSmartBanner();  // nothing
    void TestReward();       // nothing
    std::string ComponentName() const override { return "SampleScript"; }
};

}  // namespace dp::game
