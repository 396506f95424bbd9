#pragma once
// Records and notifications of the mediation ad SDK.

#include <string>

#include "sdk/ads/SdkEvent.h"

namespace dp::sdk {

// The impression record handed to every notification about one advertisement.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;          // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
    std::string networkName;       // the network that served it
    std::string networkPlacement;
    std::string placement;         // as passed to show; empty when none
    std::string creativeIdentifier;
    double revenue = 0.0;          // US dollars; 0 until the ad was paid
    std::string revenuePrecision;  // "estimated" here
};

struct MediationErrorInfo {
    int code = 0;
    std::string message;
};

struct MediationReward {
    std::string label;
    int amount = 0;
};

struct MediationShowOptions {
    std::string placement;
    std::string customData;
};

struct MediationSdkConfiguration {
    bool hasUserConsent = false;
};

// The notifications of one format.
struct MediationAdEvents {
    SdkEvent<const std::string&, const MediationAdInfo&> loaded;
    SdkEvent<const std::string&, const MediationErrorInfo&> loadFailed;
    SdkEvent<const std::string&, const MediationAdInfo&> displayed;
    SdkEvent<const std::string&, const MediationErrorInfo&, const MediationAdInfo&> displayFailed;
    SdkEvent<const std::string&, const MediationAdInfo&> clicked;
    SdkEvent<const std::string&, const MediationAdInfo&> hidden;  // full-screen formats
    SdkEvent<const std::string&, const MediationAdInfo&> revenuePaid;
};

// Thread of delivery in the local SDK: `rewardedReceivedReward` arrives on an SDK worker
// thread, as it may on a phone; everything else arrives on the main thread.
struct MediationEvents {
    SdkEvent<const MediationSdkConfiguration&> initialized;
    MediationAdEvents interstitial;
    MediationAdEvents rewarded;
    MediationAdEvents appOpen;
    MediationAdEvents banner;
    MediationAdEvents mrec;
    SdkEvent<const std::string&, const MediationReward&, const MediationAdInfo&> rewardedReceivedReward;
};

}  // namespace dp::sdk
