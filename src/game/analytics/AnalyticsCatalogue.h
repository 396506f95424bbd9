#pragma once
// Names and parameter lists of the analytics events that other components send straight to
// an analytics service (the ones ByteBrewManager and FbAnalytics send are built there).
// Kept in one place so the wire format is written once.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/MediationTypes.h"
#include "sdk/analytics/EventRecord.h"

namespace dp::game {

class AnalyticsCatalogue {
public:
    AnalyticsCatalogue() = delete;

    // First analytics service, custom events without parameters, sent when a mediation
    // interstitial or rewarded advertisement starts showing.
    static constexpr std::string_view InterAd = "InterAd";
    static constexpr std::string_view RewardedAd = "RewardedAd";

    // Second analytics service, sent for each paid mediation impression while it is initialised.
    static constexpr std::string_view AdImpression = "ad_impression";
    // "ad_platform" "AppLovin", "ad_source", "ad_unit_name", "ad_format", "value" (double),
    // "currency" "USD", in this order.
    static std::vector<sdk::EventParameter> AdImpressionParameters(const sdk::MediationAdInfo& impression);

    // Second analytics service, no parameters; levelNumber is the 0-based level index + 1.
    static std::string LevelStartEvent(int levelNumber);  // "LevelStart_" + n
    static std::string LevelWinEvent(int levelNumber);    // "LevelWin_" + n
    static std::string LevelFailEvent(int levelNumber);   // "LevelFail_" + n
};

}  // namespace dp::game
