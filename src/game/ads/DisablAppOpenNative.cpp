/*
 * Remembers whether the ad has had an impression and accepts clicks only afterwards. Nothing here
 * lowers isAdImpressed again, so one impression covers every later click on this component.
 */
#include "game/ads/DisablAppOpenNative.h"

#include "engine/core/Log.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void DisablAppOpenNative::OnAdImpression(const void* /*sender*/, const void* /*eventData*/) {
    isAdImpressed = true;
    Log::Error("Ad Impressed! Clicks are now allowed.");
}

void DisablAppOpenNative::OnAdClicked(const void* /*sender*/, const void* /*eventData*/) {
    if (!isAdImpressed) {
        Log::Error("Ad clicked before impression! Blocking click.");
        return;
    }
    if (AdsHandler::Instance) AdsHandler::Instance->IsAdshowing = true;
    Log::Error("Ad Clicked after impression.");
}

}  // namespace dp::game
