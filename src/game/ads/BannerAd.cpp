#include "game/ads/BannerAd.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/ads/DirectAdRevenue.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {

void BannerAd::OnCreate() { handOver_ = MainThreadHandOver(GetWorld()); }

void BannerAd::OnDestroy() {
    // The package root lives for the whole run; this only matters in tests and on exit.
    if (AdView) AdView->Destroy();
}

void BannerAd::ShowAd(int position, sdk::DirectAdSize size) {
    if (AdLoading) return;
    const auto pos = sdk::DirectAdPositionFromCode(position);
    if (!pos) {
        Log::Warning(ComponentName() + ": banner position " + std::to_string(position) + " is not one of 0..6");
        return;
    }
    BannerSize = size;
    BannerPos = *pos;
    AdHideCalled = false;
    AdCount = 0;
    LoadAd();
}

void BannerAd::DropView() {
    if (!AdView) return;
    AdView->Events().loadFailed.Unsubscribe(failedToken_);
    AdView->Events().loaded.Unsubscribe(loadedToken_);
    AdView->Destroy();
}

void BannerAd::LoadAd() {
    AdLoading = true;
    DropView();

    sdk::DirectAdNetwork* network = FindSdkService<sdk::DirectAdNetwork>(GetWorld(), ComponentName());
    if (network == nullptr) {
        AdLoading = false;
        return;
    }
    if (AdUnitID.empty()) {
        Log::Error(ComponentName() + " on '" + GetObject().Name() + "' has no ad-unit ids");
        AdLoading = false;
        return;
    }
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;

    AdView = network->CreateBannerView(AdUnitID[static_cast<std::size_t>(AdCount)], BannerSize, BannerPos);
    if (!AdView) {
        AdLoading = false;
        return;
    }
    AdLoadedSuccessfully = false;

    Ref<BannerAd> self(this);
    const MainThreadHandOver handOver = handOver_;
    std::weak_ptr<sdk::DirectBannerView> weakView = AdView;
    // Each notification runs only if this unit still exists and the view is still its own.
    auto forView = [self, weakView](auto&& action) {
        BannerAd* unit = self.Get();
        if (unit == nullptr) return;
        auto view = weakView.lock();
        if (!view || view != unit->AdView) return;
        action(*unit);
    };
    failedToken_ = AdView->Events().loadFailed.Subscribe([handOver, forView](const sdk::DirectAdError& error) {
        handOver.Run([forView, error] { forView([&](BannerAd& unit) { unit.AdFailedtoLoad(error); }); });
    });
    loadedToken_ = AdView->Events().loaded.Subscribe([handOver, forView] {
        handOver.Run([forView] { forView([](BannerAd& unit) { unit.AdLoaded(); }); });
    });
    // Paid notifications are reported even after the view was replaced: the impression was real.
    paidToken_ = AdView->Events().paid.Subscribe([handOver, self](const sdk::DirectAdValue& value) {
        handOver.Run([self, value] {
            if (BannerAd* unit = self.Get()) unit->AdPaidEvent(value);
        });
    });
    AdView->LoadAd(sdk::DirectAdRequest{});
}

void BannerAd::AdLoaded() {
    AdLoadedSuccessfully = true;
    if (AdHideCalled) {
        AdLoading = false;
        if (AdView) AdView->Destroy();
    }
}

void BannerAd::AdFailedtoLoad(const sdk::DirectAdError& /*error*/) {
    AdLoadedSuccessfully = false;
    // After a hide nobody waits for this slot: trying the next id would put up a banner
    // no screen asked for and leave the unit "loading", so the next show would be ignored.
    if (!AdHideCalled && AdCount < static_cast<int>(AdUnitID.size()) - 1) {
        ++AdCount;
        LoadAd();
        return;
    }
    if (AdView) AdView->Events().loadFailed.Unsubscribe(failedToken_);
    AdLoading = false;
    AdCount = 0;
}

void BannerAd::AdPaidEvent(const sdk::DirectAdValue& value) {
    ReportDirectAdRevenue(GetWorld(), value);
    Log::Info("Admob_Banner_Revenue");
}

void BannerAd::HideAd() {
    AdHideCalled = true;
    AdLoading = false;
    if (AdView) AdView->Destroy();
}

bool BannerAd::IsAdAvailable() const { return AdView && !AdView->IsDestroyed() && AdLoadedSuccessfully; }

}  // namespace dp::game
