/*
 * Loads one full-screen ad at a time, trying the unit ids in order until one succeeds or the list
 * ends. LoadAd tags each request with a generation number, and OnLoadCompleted uses it to discard
 * results of superseded requests. AdLoading stays raised after a success, so a derived class must
 * lower it when showing, before it calls ReloadAfterShow.
 */
#include "game/ads/FullScreenAdUnit.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/ads/DirectAdRevenue.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {

void FullScreenAdUnit::OnCreate() { handOver_ = MainThreadHandOver(GetWorld()); }

void FullScreenAdUnit::LoadAd() {
    AdView.reset();
    AdLoading = true;
    // If load 2 starts while load 1 is pending, the late result of load 1 carries generation 1
    // against a current 2 and is destroyed on arrival.
    const std::uint64_t generation = ++loadGeneration_;

    sdk::DirectAdNetwork* network = FindSdkService<sdk::DirectAdNetwork>(GetWorld(), ComponentName());
    if (network == nullptr) {
        AdLoading = false;
        return;
    }
    // An empty list is a configuration error: nothing can ever load.
    if (AdUnitID.empty()) {
        Log::Error(ComponentName() + " on '" + GetObject().Name() + "' has no ad-unit ids");
        AdLoading = false;
        return;
    }
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;

    Ref<FullScreenAdUnit> self(this);
    const MainThreadHandOver handOver = handOver_;
    network->LoadFullScreen(Format(), AdUnitID[static_cast<std::size_t>(AdCount)], sdk::DirectAdRequest{},
                            [self, handOver, generation](std::shared_ptr<sdk::DirectFullScreenAd> ad,
                                                         std::optional<sdk::DirectAdError> error) {
                                handOver.Run([self, generation, ad = std::move(ad), error = std::move(error)] {
                                    if (FullScreenAdUnit* unit = self.Get()) {
                                        unit->OnLoadCompleted(generation, ad, error);
                                    } else if (ad) {
                                        // With the unit gone nobody would take the ad over, so it
                                        // is released here.
                                        ad->Destroy();
                                    }
                                });
                            });
}

void FullScreenAdUnit::OnLoadCompleted(std::uint64_t generation, std::shared_ptr<sdk::DirectFullScreenAd> ad,
                                       std::optional<sdk::DirectAdError> error) {
    if (generation != loadGeneration_) {
        if (ad) ad->Destroy();
        return;
    }
    if (ad && !error) {
        AdView = std::move(ad);
        RegisterEventHandlers();
        return;
    }
    // With three ids, failures move AdCount from 0 to 1 to 2; the third failure finds 2 < 2 false,
    // stops and resets to 0.
    if (AdCount < static_cast<int>(AdUnitID.size()) - 1) {
        ++AdCount;
        LoadAd();
        return;
    }
    AdLoading = false;
    AdCount = 0;
}

void FullScreenAdUnit::RegisterEventHandlers() {
    if (!AdView) return;
    // Keeps no state: it only needs the world to find the attribution service.
    World* world = handOver_.GetWorld();
    const MainThreadHandOver handOver = handOver_;
    AdView->Events().paid.Subscribe([world, handOver](const sdk::DirectAdValue& value) {
        handOver.Run([world, value] { ReportDirectAdRevenue(*world, value); });
    });
}

void FullScreenAdUnit::LoadAgainIfIdle() {
    // A held ad is kept, unlike in ReloadAfterShow, which replaces it.
    if (AdLoading || AdView) return;
    AdCount = 0;
    LoadAd();
}

void FullScreenAdUnit::ReloadAfterShow() {
    // Still raised here means a request is pending, and that one is left to finish.
    if (AdLoading) return;
    AdCount = 0;
    LoadAd();
}

}  // namespace dp::game
