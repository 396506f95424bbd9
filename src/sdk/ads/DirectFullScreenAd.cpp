/*
 * Guards a single-use ad: the first Show on a live ad reaches the hook, while a repeated or
 * post-Destroy Show raises failedToShow directly on the calling thread.
 */
#include "sdk/ads/DirectFullScreenAd.h"

#include <utility>

namespace dp::sdk {

namespace {

constexpr int kErrorAdReused = 1;
constexpr int kErrorAdDestroyed = 2;

}  // namespace

DirectFullScreenAd::DirectFullScreenAd(AdFormat format, std::string adUnitId, std::string networkName, Hooks hooks)
    : format_(format), adUnitId_(std::move(adUnitId)), networkName_(std::move(networkName)), hooks_(std::move(hooks)) {}

void DirectFullScreenAd::Show(RewardHandler onEarned) {
    if (destroyed_) {
        events_.failedToShow.Invoke(DirectAdError{kErrorAdDestroyed, "The ad was destroyed", "local.fullscreen"});
        return;
    }
    // Set before the hook runs and never cleared, so a show that the hook refuses still uses up
    // the ad.
    if (shown_.exchange(true)) {
        events_.failedToShow.Invoke(DirectAdError{kErrorAdReused, "The ad has already been shown", "local.fullscreen"});
        return;
    }
    if (hooks_.show) hooks_.show(*this, std::move(onEarned));
}

void DirectFullScreenAd::Destroy() {
    if (destroyed_.exchange(true)) return;
    if (hooks_.destroy) hooks_.destroy(*this);
}

}  // namespace dp::sdk
