/*
 * Chooses the direct-network call from type on enable; on disable only the rectangle is undone.
 * Without a wrapper instance both do nothing.
 */
#include "game/ads/OnEventAd.h"

#include "game/ads/AdsManagerWrapper.h"
#include "sdk/ads/AdPosition.h"

namespace dp::game {

void OnEventAd::OnEnable() {
    AdsManagerWrapper* direct = AdsManagerWrapper::Instance.Get();
    if (direct == nullptr) return;
    if (type == AdType::Int) {
        direct->ShowInterstitial();
    } else {
        direct->ShowRectBanner(static_cast<int>(sdk::DirectAdPosition::BottomLeft));
    }
}

void OnEventAd::OnDisable() {
    // An interstitial placement leaves nothing for this panel to hide.
    if (type != AdType::RectBanner) return;
    if (AdsManagerWrapper* direct = AdsManagerWrapper::Instance.Get()) direct->HideRectBanner();
}

}  // namespace dp::game
