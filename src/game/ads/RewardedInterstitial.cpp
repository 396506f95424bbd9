/*
 * Keeps the caller's callback while the ad shows and runs it from the frame step, after Update has
 * consumed the isRewardedInter flag that the SDK callback raises.
 */
#include "game/ads/RewardedInterstitial.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace dp::game {

void RewardedInterstitial::ShowAd(std::function<void()> reward) {
    if (AdView) {
        // Only a warning: the ad still shows, and Update then consumes the flag and skips the
        // call.
        if (!reward) Log::Warning("Reward callback is null");
        RewardHandle = std::move(reward);
        AdLoading = false;
        try {
            AdView->Show([raise = isRewardedInter.Raiser()](const sdk::DirectReward&) {
                Log::Info("Ad finished successfully.");
                raise();
            });
            Log::Info("Showing Ad");
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception while showing ad: ") + e.what());
        }
    } else {
        Log::Info("Ad not available.");
    }
    ReloadAfterShow();
}

void RewardedInterstitial::Update(float /*dt*/) {
    if (!isRewardedInter.Consume()) return;
    if (RewardHandle) RewardHandle();
}

}  // namespace dp::game
