#pragma once
// What the direct network's full-screen units (Interstitial, Rewarded, RewardedInterstitial,
// AppOpen) share: one advertisement slot loaded from an ordered list of ad-unit ids.
//
// Load cycle: LoadAd clears the slot, raises AdLoading and asks the network for the id at
// AdCount. A loaded ad fills the slot (AdLoading stays raised); a failure moves on to the
// next id at once, and after the last id the unit goes idle (AdLoading false, AdCount 0)
// until its next show request or LoadAgainIfIdle. A show request always ends with
// ReloadAfterShow, so the next advertisement starts again from the first id.
//
// The network may complete loads and report paid values on its own thread; both are handed
// to the main thread before they touch the unit, and a completion of a load that a newer
// LoadAd has replaced is dropped (its ad destroyed), so one slot never holds two answers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ads/MainThreadHandOver.h"
#include "sdk/ads/DirectAdNetwork.h"

namespace dp::game {

class FullScreenAdUnit : public Component {
public:
    std::shared_ptr<sdk::DirectFullScreenAd> AdView;  // the advertisement ready to be shown
    std::vector<std::string> AdUnitID;                // tried in list order; at least one
    int AdCount = 0;                                  // index of the id being loaded or last loaded
    bool AdLoading = false;

    void LoadAd();
    bool IsAdAvailable() const { return AdView != nullptr; }
    // Starts again from the first id when every id has failed and the unit has gone idle;
    // does nothing while a load runs or an ad is held.
    void LoadAgainIfIdle();
    // Subscribes the paid-revenue report to the freshly loaded AdView.
    void RegisterEventHandlers();

    virtual sdk::AdFormat Format() const = 0;

protected:
    void OnCreate() override;
    // After every show request: restart loading from the first id unless a load is running.
    void ReloadAfterShow();
    const MainThreadHandOver& HandOver() const { return handOver_; }

private:
    void OnLoadCompleted(std::uint64_t generation, std::shared_ptr<sdk::DirectFullScreenAd> ad,
                         std::optional<sdk::DirectAdError> error);

    MainThreadHandOver handOver_;
    std::uint64_t loadGeneration_ = 0;
};

}  // namespace dp::game
