/*
 * Stores the reward callback, shows the ad and pays out later: the SDK callback captures a raiser
 * for isRewarded instead of the callback itself, and Update runs RewardHandle once it has consumed
 * the flag.
 */
#include "game/ads/Rewarded.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void Rewarded::ShowAd(std::function<void()> reward) {
    if (AdView) {
        RewardHandle = std::move(reward);
        if (AdsHandler::Instance) AdsHandler::Instance->AdShown = true;
        AdLoading = false;
        Log::Info("Attempting to show rewarded ad...");
        try {
            AdView->Show([raise = isRewarded.Raiser()](const sdk::DirectReward&) {
                Log::Info("Reward callback invoked.");
                raise();
            });
            Log::Info("AdView.Show() called successfully.");
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception during AdView.Show(): ") + e.what());
        }
    } else {
        Log::Info("IsAdAvailable is false \u2014 not showing ad.");
    }
    // Reached whether the ad was shown, threw or was missing, so a failed request also gets to the
    // reload.
    ReloadAfterShow();
}

void Rewarded::Update(float /*dt*/) {
    if (!isRewarded.Consume()) return;
    if (RewardHandle) RewardHandle();
}

}  // namespace dp::game
