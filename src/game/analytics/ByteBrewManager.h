#pragma once
// The one component through which the game reports advertising, progression and economy
// events to the first analytics service. It keeps the impression counters and the context
// texts that go with every ad event, and survives scene loads as one instance.
//
// Every parameter value sent is text; integers in plain decimal. The ad reports
// (LogAdsAnaytics, LogAdsType and their direct-network variants) are dropped, uncounted,
// until the service has finished initialising; every other event is handed over at once.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/analytics/DirectAdapterResponse.h"
#include "game/analytics/Sink.h"
#include "game/analytics/Source.h"
#include "sdk/ads/MediationTypes.h"
#include "sdk/analytics/Analytics.h"

namespace dp::game {

class ByteBrewManager : public Component {
public:
    static inline Ref<ByteBrewManager> Instance;  // the registered, scene-surviving manager

    std::string currentEnvironment;  // kept by the setters; no event sends it
    std::string currentAdDetail;     // name of the ad-detail event
    std::string CurrentLocation;     // "sublocation" of the ad events
    int CurrentLevelNo = 0;          // "level_ID" and progression stage are this + 100

    // --- ad reports: mediation impression record ------------------------------------
    // Counts the impression, tracks its revenue and sends the `currentAdDetail` event.
    void LogAdsAnaytics(sdk::AdType adTypes, const sdk::MediationAdInfo& impressionData);
    // Tracks the revenue and sends "RewardedAd" or "InterstialAd"; counts nothing.
    void LogAdsType(sdk::AdType adTypes, const sdk::MediationAdInfo& impressionData);

    // --- ad reports: direct network, paid value in millionths of the currency unit ---
    void LogAdsAnaytics_Admobe(sdk::AdType adTypes, const DirectAdapterResponse& impressionData, std::int64_t adValue);
    void LogAdsType_Admobe(sdk::AdType adTypes, const DirectAdapterResponse& impressionData, std::int64_t adValue);

    // --- impression counters ------------------------------------------------------------
    void AdWatched(sdk::AdType adTypes);  // counts a reward or interstitial, sends nothing
    void LogTotalAdsEventGamePlay();      // sends "level_ad" with the counters
    void ResetAds();

    // --- context ------------------------------------------------------------------------
    void SetByteBrewData(std::string adDetail, std::string environment);
    void SetNewAdDetailInfo(std::string adDetail, std::string environment);  // also resets the counters
    void SetCurrentAdDetail(std::string adDetail);
    void SetCurrentEnvironment(std::string environment);
    void SetCurrentLocation(std::string Sublocation);

    // Whole seconds of game time since `levelTime`, rounded half to even, as decimal text.
    std::string GetCompletionTime() const;

    // --- progression and plain events ---------------------------------------------------
    void ProgressionEventLevelStart();
    void ProgressionEventLevelComplete();
    void ProgressionEventLevelFail();
    void AnalyticEvent(const std::string& eventName);

    // --- economy --------------------------------------------------------------------------
    void AddSource(Sources type, int Value);  // a type outside the enumeration is ignored
    void AddSinks(Sinks type, int Value);
    void LogSourceData(int Level);     // one "eco_detail" per source counter, then clears them
    void LogMultiSinkData(int Level);  // one "eco_detail" per sink counter, then clears them
    void LogSinkData(const std::string& subLoc, int value, int Level);
    void LogSingleSourceData(const std::string& subLoc, int value, int Level);
    void logSinkSourceData(int level);  // the source counters only

    std::string ComponentName() const override { return "ByteBrewManager"; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    // The analytics service, or nullptr after one error line per manager.
    sdk::Analytics* Sdk();
    sdk::Analytics* SdkForAdReport();  // also nullptr until the service has finished initialising
    std::string LevelIdText() const;
    sdk::StringFields AdEventMap(sdk::AdType adTypes, const std::string& network, const std::string& adUnit) const;
    void SendAdDetail(sdk::Analytics& sdk, sdk::AdType adTypes, const std::string& network,
                      const std::string& adUnit, double revenue);
    void SendAdType(sdk::Analytics& sdk, sdk::AdType adTypes, const std::string& network,
                    const std::string& adUnit, double revenue);
    void SendEconomy(std::string_view ecoType, std::string_view subLoc, int amount);

    int interstialAds = 0;
    int rewardedAds = 0;
    float levelTime = 0.0f;  // game time from which GetCompletionTime measures
    Source _sourceInstance;
    Sink _sinkInstance;
    bool missingSdkReported_ = false;
};

}  // namespace dp::game
