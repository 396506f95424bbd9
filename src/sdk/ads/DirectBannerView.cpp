/*
 * Forwards each banner call to a hook given at construction, doing nothing when that hook is empty
 * or the view has been destroyed.
 */
#include "sdk/ads/DirectBannerView.h"

#include <utility>

namespace dp::sdk {

DirectBannerView::DirectBannerView(std::string adUnitId, DirectAdSize size, DirectAdPosition position, Hooks hooks)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), hooks_(std::move(hooks)) {}

void DirectBannerView::LoadAd(const DirectAdRequest& request) {
    if (destroyed_ || !hooks_.load) return;
    hooks_.load(*this, request);
}

void DirectBannerView::Show() {
    if (destroyed_ || !hooks_.setVisible) return;
    hooks_.setVisible(*this, true);
}

void DirectBannerView::Hide() {
    if (destroyed_ || !hooks_.setVisible) return;
    hooks_.setVisible(*this, false);
}

void DirectBannerView::Destroy() {
    // The exchange lets one caller through, so the destroy hook runs at most once even when
    // threads race.
    if (destroyed_.exchange(true)) return;
    if (hooks_.destroy) hooks_.destroy(*this);
}

}  // namespace dp::sdk
