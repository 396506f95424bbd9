#pragma once
// A banner view of the direct ad network: created at a size and position, loaded with a
// request, shown by the SDK once loaded, removed by Destroy. Notifications may arrive off
// the main thread; after Destroy none arrive.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdPosition.h"
#include "sdk/ads/DirectAdSize.h"
#include "sdk/ads/DirectTypes.h"
#include "sdk/ads/SdkEvent.h"

namespace dp::sdk {

struct DirectBannerViewEvents {
    SdkEvent<> loaded;
    SdkEvent<const DirectAdError&> loadFailed;
    SdkEvent<const DirectAdValue&> paid;
    SdkEvent<> impression;
    SdkEvent<> clicked;
};

class DirectBannerView : public std::enable_shared_from_this<DirectBannerView> {
public:
    struct Hooks {
        std::function<void(DirectBannerView& view, const DirectAdRequest& request)> load;
        std::function<void(DirectBannerView& view, bool visible)> setVisible;
        std::function<void(DirectBannerView& view)> destroy;
    };

    DirectBannerView(std::string adUnitId, DirectAdSize size, DirectAdPosition position, Hooks hooks);
    DirectBannerView(const DirectBannerView&) = delete;
    DirectBannerView& operator=(const DirectBannerView&) = delete;

    const std::string& AdUnitId() const { return adUnitId_; }
    DirectAdSize Size() const { return size_; }
    DirectAdPosition Position() const { return position_; }
    DirectBannerViewEvents& Events() { return events_; }

    void LoadAd(const DirectAdRequest& request);  // ignored after Destroy
    void Show();
    void Hide();
    void Destroy();  // idempotent
    bool IsDestroyed() const { return destroyed_; }

private:
    const std::string adUnitId_;
    const DirectAdSize size_;
    const DirectAdPosition position_;
    Hooks hooks_;
    DirectBannerViewEvents events_;
    std::atomic<bool> destroyed_{false};
};

}  // namespace dp::sdk
