#pragma once
// The direct ad-network SDK: the game's second ad source. There is no explicit
// initialisation; the first load is the first call. Load completions, earned rewards and
// paid notifications may arrive off the main thread (the local SDK delivers them on its
// worker thread); loads may also be requested from there, for instance from a completion
// that moves on to the next id.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdPosition.h"
#include "sdk/ads/DirectAdSize.h"
#include "sdk/ads/DirectBannerView.h"
#include "sdk/ads/DirectFullScreenAd.h"
#include "sdk/ads/DirectTypes.h"

namespace dp::sdk {

// Receives the loaded ad and no error, or no ad and an error.
using DirectLoadCompletion =
    std::function<void(std::shared_ptr<DirectFullScreenAd> ad, std::optional<DirectAdError> error)>;

class DirectAdNetwork {
public:
    virtual ~DirectAdNetwork() = default;

    // `format` is one of the four full-screen formats.
    virtual void LoadFullScreen(AdFormat format, const std::string& adUnitId, const DirectAdRequest& request,
                                DirectLoadCompletion completion) = 0;
    virtual std::shared_ptr<DirectBannerView> CreateBannerView(const std::string& adUnitId, DirectAdSize size,
                                                               DirectAdPosition position) = 0;

    void LoadInterstitial(const std::string& id, const DirectAdRequest& request, DirectLoadCompletion done) {
        LoadFullScreen(AdFormat::Interstitial, id, request, std::move(done));
    }
    void LoadRewarded(const std::string& id, const DirectAdRequest& request, DirectLoadCompletion done) {
        LoadFullScreen(AdFormat::Rewarded, id, request, std::move(done));
    }
    void LoadRewardedInterstitial(const std::string& id, const DirectAdRequest& request, DirectLoadCompletion done) {
        LoadFullScreen(AdFormat::RewardedInterstitial, id, request, std::move(done));
    }
    void LoadAppOpen(const std::string& id, const DirectAdRequest& request, DirectLoadCompletion done) {
        LoadFullScreen(AdFormat::AppOpen, id, request, std::move(done));
    }
};

}  // namespace dp::sdk
