#pragma once
// A direct-network banner slot, used twice: the banner and the medium rectangle.
//
// hidden -> ShowAd -> loading (walking down the ids) -> up (AdLoading stays raised, so
// further show requests are ignored) -> HideAd -> hidden (view destroyed). A hide during
// loading destroys the view at once; a load that still completes afterwards destroys its
// view on arrival. View notifications may come from an SDK thread; they are handed to the
// main thread and ignored unless they belong to the current view.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ads/MainThreadHandOver.h"
#include "sdk/ads/DirectAdNetwork.h"

namespace dp::game {

class BannerAd : public Component {
public:
    std::shared_ptr<sdk::DirectBannerView> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool AdLoading = false;             // from a show request until hidden or every id failed
    bool AdLoadedSuccessfully = false;  // the last load of the current view succeeded
    sdk::DirectAdSize BannerSize = sdk::DirectAdSize::SmartBanner();
    sdk::DirectAdPosition BannerPos = sdk::DirectAdPosition::Top;
    bool AdHideCalled = false;  // a hide came after the last show request

    // `position` is a direct-network position code (0..6); others are refused with a warning.
    void ShowAd(int position, sdk::DirectAdSize size);
    void LoadAd();
    void HideAd();
    // A live view whose last load succeeded.
    bool IsAdAvailable() const;

    void AdLoaded();
    void AdFailedtoLoad(const sdk::DirectAdError& error);
    void AdPaidEvent(const sdk::DirectAdValue& value);

    std::string ComponentName() const override { return "BannerAd"; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void DropView();

    MainThreadHandOver handOver_;
    int loadedToken_ = 0;
    int failedToken_ = 0;
    int paidToken_ = 0;
};

}  // namespace dp::game
