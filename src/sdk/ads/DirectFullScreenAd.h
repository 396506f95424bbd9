#pragma once
// A loaded full-screen advertisement of the direct ad network (interstitial, rewarded,
// rewarded interstitial or app-open), handed to the load completion. It is shown once;
// the unit then loads a new one. What showing does is up to the SDK that made it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdFormat.h"
#include "sdk/ads/DirectTypes.h"
#include "sdk/ads/SdkEvent.h"

namespace dp::sdk {

struct DirectFullScreenAdEvents {
    SdkEvent<> opened;  // full-screen content opened
    SdkEvent<> closed;  // full-screen content dismissed
    SdkEvent<const DirectAdError&> failedToShow;
    SdkEvent<> impression;
    SdkEvent<> clicked;
    SdkEvent<const DirectAdValue&> paid;  // may arrive off the main thread
};

class DirectFullScreenAd : public std::enable_shared_from_this<DirectFullScreenAd> {
public:
    using RewardHandler = std::function<void(const DirectReward&)>;

    // The making SDK's behaviour. Each hook may be empty.
    struct Hooks {
        std::function<void(DirectFullScreenAd& ad, RewardHandler onEarned)> show;
        std::function<void(DirectFullScreenAd& ad)> destroy;
    };

    DirectFullScreenAd(AdFormat format, std::string adUnitId, std::string networkName, Hooks hooks);
    DirectFullScreenAd(const DirectFullScreenAd&) = delete;
    DirectFullScreenAd& operator=(const DirectFullScreenAd&) = delete;

    AdFormat Format() const { return format_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    const std::string& NetworkName() const { return networkName_; }
    DirectFullScreenAdEvents& Events() { return events_; }

    // Main thread. Interstitials and app-open ads take no handler; rewarded kinds pass the
    // earned-reward handler, which may be called off the main thread. A second show, or a
    // show after Destroy, reports `failedToShow`. Exceptions from the SDK propagate.
    void Show(RewardHandler onEarned = {});
    void Destroy();
    bool WasShown() const { return shown_; }
    bool IsDestroyed() const { return destroyed_; }

private:
    const AdFormat format_;
    const std::string adUnitId_;
    const std::string networkName_;
    Hooks hooks_;
    DirectFullScreenAdEvents events_;
    std::atomic<bool> shown_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace dp::sdk
