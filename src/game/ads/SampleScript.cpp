#include "game/ads/SampleScript.h"

#include "engine/core/Ref.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

// The facade is part of the package the test scene builds; pressing a button before it
// exists does nothing rather than crash.
void SampleScript::ShowInterstitial() {
    if (AdsHandler::Instance) AdsHandler::Instance->ShowInterstitial();
}

void SampleScript::ShowRewardedVideo() {
    if (!AdsHandler::Instance) return;
    Ref<SampleScript> self(this);
    AdsHandler::Instance->ShowRewardedVideo([self] {
        if (SampleScript* me = self.Get()) me->TestReward();
    });
}

void SampleScript::ShowAppOpen() {
    if (AdsHandler::Instance) AdsHandler::Instance->ShowAppOpen();
}

void SampleScript::ShowSmartBanner() {}

void SampleScript::TestReward() {}

}  // namespace dp::game
