#include "game/ads/AppOpen.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void AppOpen::ShowAd() {
    if (AdView) {
        if (AdsHandler::Instance) AdsHandler::Instance->ShowAdBackground();
        AdLoading = false;
        // An exception from the SDK must not escape into the button or pause handler that
        // asked for the ad; it is logged like the other units' and the unit reloads.
        try {
            AdView->Show();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception during AdView.Show(): ") + e.what());
        }
    }
    ReloadAfterShow();
}

}  // namespace dp::game
