/*
 * Shows the held interstitial if there is one, then ends in ReloadAfterShow whether the show
 * worked, threw or had nothing to show.
 */
#include "game/ads/Interstitial.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void Interstitial::ShowAd() {
    if (AdView) {
        if (AdsHandler::Instance) AdsHandler::Instance->AdShown = true;
        // A filled slot still has AdLoading raised, and ReloadAfterShow would take that for a
        // running load.
        AdLoading = false;
        Log::Info("AdView is not null. Attempting to show ad...");
        try {
            AdView->Show();
            Log::Info("AdView.Show() called successfully.");
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception during AdView.Show(): ") + e.what());
        }
    } else {
        Log::Warning("IsAdAvailable is false. Ad not shown.");
    }
    ReloadAfterShow();
}

}  // namespace dp::game
