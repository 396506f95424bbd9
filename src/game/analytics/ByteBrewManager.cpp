/*
 * Collects ad, progression and economy data from the game and turns it into calls on the analytics
 * service. Ad reports pass through SdkForAdReport and then SendAdDetail or SendAdType, which both
 * mediation and direct-network records share once their fields are unpacked. The other events need
 * only Sdk. Context texts, the level number and the counters are members read at the moment of
 * sending, so callers set the context before they report. Economy amounts gather in
 * _sourceInstance and _sinkInstance until a Log call sends and clears them.
 */
#include "game/analytics/ByteBrewManager.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/analytics/ByteBrewEventTags.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {
namespace {

// Fixed "location" of the ad, total and economy events; the part that varies is CurrentLocation or
// the economy name, sent as "sublocation".
constexpr const char* kLocation = "LVL";
// Also sent with economy events, despite the name. The member currentEnvironment does not replace
// it.
constexpr const char* kAdEnvironment = "Gameplay";
constexpr const char* kProgressionEnvironment = "Levels";
constexpr const char* kEcoEvent = "eco_detail";

// The counters are plain ints that dashboards read as such; adding past the range wraps
// as two's complement (well defined through the 64-bit sum) instead of being undefined.
int WrappingAdd(int a, std::int64_t b) { return static_cast<int>(static_cast<std::int64_t>(a) + b); }

// A string_view does not convert to std::string implicitly, so tags are copied here before they go
// into an event.
std::string Text(std::string_view view) { return std::string(view); }

// The direct network pays in millionths; its revenue is worked out in single precision,
// as the network's own reporting does, and only then widened.
double MicrosToRevenue(std::int64_t micros) {
    // 12,500 millionths become 0.0125 in single precision, which widens to about 0.0125000002.
    // Dividing in double would send a slightly different figure.
    const float value = static_cast<float>(micros) / 1000000.0f;
    return static_cast<double>(value);
}

}  // namespace

// --- lifecycle ------------------------------------------------------------------------------

void ByteBrewManager::OnEnable() {
    // A second manager removes its own object and returns before touching Instance, so the
    // registered one keeps its counters and context. Comparing with this lets the registered
    // manager be enabled again without destroying itself.
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    Instance = this;
    GetWorld().SurviveSceneLoads(GetObject());
}

void ByteBrewManager::Start() {
    sdk::Analytics* sdk = Sdk();
    if (sdk == nullptr) return;
    // Nothing waits for initialisation; ad reports are dropped until it has finished.
    if (!sdk->IsInitialized()) sdk->Initialize();
}

sdk::Analytics* ByteBrewManager::Sdk() {
    // Looked up on each call instead of being cached, so a service registered later is still found
    // after a miss has been reported.
    if (sdk::Analytics* sdk = GetWorld().Service<sdk::Analytics>()) return sdk;
    if (!missingSdkReported_) {
        missingSdkReported_ = true;
        FindSdkService<sdk::Analytics>(GetWorld(), "ByteBrewManager");  // writes the error line
    }
    return nullptr;
}

// The ad reports ask here before SendAdDetail runs, which is why a dropped report leaves the
// counters unchanged. Start checks IsInitialized instead, to decide whether to begin initialising.
sdk::Analytics* ByteBrewManager::SdkForAdReport() {
    sdk::Analytics* sdk = Sdk();
    if (sdk == nullptr || !sdk->HasFinishedInitializing()) return nullptr;
    return sdk;
}

// Level 3 is sent as "103". Progression stages and "level_ID" both come from here, so they stay
// comparable.
std::string ByteBrewManager::LevelIdText() const { return std::to_string(WrappingAdd(CurrentLevelNo, 100)); }

// --- ad reports -------------------------------------------------------------------------------

sdk::StringFields ByteBrewManager::AdEventMap(sdk::AdType adTypes, const std::string& network,
                                              const std::string& adUnit) const {
    return {{"ad_type", Text(sdk::AdTypeName(adTypes))},
            {"network_name", network},
            {"ad_unit_name", adUnit},
            {"sublocation", CurrentLocation},
            {"location", kLocation},
            {"environment", kAdEnvironment},
            {Text(ByteBrewEventTags::LEVEL_ID), LevelIdText()}};
}

// Counts first, then tracks revenue, then sends the custom event. Ad types other than reward and
// interstitial stop after the revenue call.
void ByteBrewManager::SendAdDetail(sdk::Analytics& sdk, sdk::AdType adTypes, const std::string& network,
                                   const std::string& adUnit, double revenue) {
    if (adTypes == sdk::AdType::Reward) rewardedAds = WrappingAdd(rewardedAds, 1);
    if (adTypes == sdk::AdType::Interstitial) interstialAds = WrappingAdd(interstialAds, 1);
    sdk.TrackAdEvent(adTypes, network, adUnit, revenue);
    if (adTypes != sdk::AdType::Interstitial && adTypes != sdk::AdType::Reward) return;
    // The event name is whatever currentAdDetail holds now, so it has to be set before the first
    // report.
    sdk.NewCustomEvent(currentAdDetail, AdEventMap(adTypes, network, adUnit));
}

// Calls TrackAdEvent just as SendAdDetail does, so reporting one impression through both paths
// hands over its revenue twice.
void ByteBrewManager::SendAdType(sdk::Analytics& sdk, sdk::AdType adTypes, const std::string& network,
                                 const std::string& adUnit, double revenue) {
    sdk.TrackAdEvent(adTypes, network, adUnit, revenue);
    if (adTypes == sdk::AdType::Reward) {
        sdk.NewCustomEvent(Text(ByteBrewEventTags::REWARDEDAD), AdEventMap(adTypes, network, adUnit));
    } else if (adTypes == sdk::AdType::Interstitial) {
        sdk.NewCustomEvent(Text(ByteBrewEventTags::INTERSTIALAD), AdEventMap(adTypes, network, adUnit));
    }
}

void ByteBrewManager::LogAdsAnaytics(sdk::AdType adTypes, const sdk::MediationAdInfo& impressionData) {
    sdk::Analytics* sdk = SdkForAdReport();
    if (sdk == nullptr) return;
    SendAdDetail(*sdk, adTypes, impressionData.networkName, impressionData.adUnitIdentifier, impressionData.revenue);
}

void ByteBrewManager::LogAdsType(sdk::AdType adTypes, const sdk::MediationAdInfo& impressionData) {
    sdk::Analytics* sdk = SdkForAdReport();
    if (sdk == nullptr) return;
    SendAdType(*sdk, adTypes, impressionData.networkName, impressionData.adUnitIdentifier, impressionData.revenue);
}

void ByteBrewManager::LogAdsAnaytics_Admobe(sdk::AdType adTypes, const DirectAdapterResponse& impressionData,
                                            std::int64_t adValue) {
    sdk::Analytics* sdk = SdkForAdReport();
    if (sdk == nullptr) return;
    // The source name and identifier take the places of network and ad unit; an adValue of
    // 2,500,000 is reported as 2.5.
    SendAdDetail(*sdk, adTypes, impressionData.adSourceName, impressionData.adSourceId, MicrosToRevenue(adValue));
}

void ByteBrewManager::LogAdsType_Admobe(sdk::AdType adTypes, const DirectAdapterResponse& impressionData,
                                        std::int64_t adValue) {
    sdk::Analytics* sdk = SdkForAdReport();
    if (sdk == nullptr) return;
    SendAdType(*sdk, adTypes, impressionData.adSourceName, impressionData.adSourceId, MicrosToRevenue(adValue));
}

// --- counters and context ---------------------------------------------------------------------

void ByteBrewManager::AdWatched(sdk::AdType adTypes) {
    // Does not ask for the service, so it counts even before initialisation. It shares its
    // counters with SendAdDetail: an ad passed to both counts twice.
    if (adTypes == sdk::AdType::Reward) rewardedAds = WrappingAdd(rewardedAds, 1);
    if (adTypes == sdk::AdType::Interstitial) interstialAds = WrappingAdd(interstialAds, 1);
}

// Two interstitials and one reward send "3", "1" and "2" as total, rewarded and interstitial. The
// counters are not cleared, so a later call includes them again until ResetAds.
void ByteBrewManager::LogTotalAdsEventGamePlay() {
    sdk::Analytics* sdk = Sdk();
    if (sdk == nullptr) return;
    sdk->NewCustomEvent(Text(ByteBrewEventTags::LEVEL_AD),
                        {{Text(ByteBrewEventTags::LEVEL_ID), LevelIdText()},
                         {"total_ads", std::to_string(WrappingAdd(interstialAds, rewardedAds))},
                         {"rewarded", std::to_string(rewardedAds)},
                         {"interstitial", std::to_string(interstialAds)},
                         {"location", kLocation},
                         {"environment", kAdEnvironment}});
}

void ByteBrewManager::ResetAds() {
    interstialAds = 0;
    rewardedAds = 0;
}

void ByteBrewManager::SetByteBrewData(std::string adDetail, std::string environment) {
    currentAdDetail = std::move(adDetail);
    currentEnvironment = std::move(environment);
}

void ByteBrewManager::SetNewAdDetailInfo(std::string adDetail, std::string environment) {
    // Clears the counts before the new context applies; totals still wanted must be sent with
    // LogTotalAdsEventGamePlay first.
    ResetAds();
    SetByteBrewData(std::move(adDetail), std::move(environment));
}

void ByteBrewManager::SetCurrentAdDetail(std::string adDetail) { currentAdDetail = std::move(adDetail); }

void ByteBrewManager::SetCurrentEnvironment(std::string environment) { currentEnvironment = std::move(environment); }

void ByteBrewManager::SetCurrentLocation(std::string Sublocation) { CurrentLocation = std::move(Sublocation); }

std::string ByteBrewManager::GetCompletionTime() const {
    const double elapsed = GetWorld().GetTime().TimeSeconds() - static_cast<double>(levelTime);
    // nearbyint uses the default rounding mode, round half to even: 92.5 -> 92, 93.5 -> 94.
    const auto seconds = static_cast<long long>(std::nearbyint(elapsed));
    return std::to_string(seconds);
}

// --- progression and plain events -------------------------------------------------------------

void ByteBrewManager::ProgressionEventLevelStart() {
    if (sdk::Analytics* sdk = Sdk()) sdk->NewProgressionEvent(sdk::ProgressionStatus::Started, kProgressionEnvironment, LevelIdText());
}

void ByteBrewManager::ProgressionEventLevelComplete() {
    if (sdk::Analytics* sdk = Sdk()) sdk->NewProgressionEvent(sdk::ProgressionStatus::Completed, kProgressionEnvironment, LevelIdText());
}

void ByteBrewManager::ProgressionEventLevelFail() {
    if (sdk::Analytics* sdk = Sdk()) sdk->NewProgressionEvent(sdk::ProgressionStatus::Failed, kProgressionEnvironment, LevelIdText());
}

void ByteBrewManager::AnalyticEvent(const std::string& eventName) {
    if (sdk::Analytics* sdk = Sdk()) sdk->NewCustomEvent(eventName);
}

// --- economy --------------------------------------------------------------------------------

void ByteBrewManager::AddSource(Sources type, int Value) {
    // Only adds to the running amount, and a negative Value lowers it. Nothing is sent until
    // LogSourceData.
    if (int* counter = _sourceInstance.Counter(type)) *counter = WrappingAdd(*counter, Value);
}

void ByteBrewManager::AddSinks(Sinks type, int Value) {
    if (int* counter = _sinkInstance.Counter(type)) *counter = WrappingAdd(*counter, Value);
}

// Shared by all economy events: ecoType is "source" or "sink", and subLoc is a counter's name or
// the caller's own text.
void ByteBrewManager::SendEconomy(std::string_view ecoType, std::string_view subLoc, int amount) {
    sdk::Analytics* sdk = Sdk();
    if (sdk == nullptr) return;
    sdk->NewCustomEvent(kEcoEvent, {{"eco_type", Text(ecoType)},
                                    {"sublocation", Text(subLoc)},
                                    {"amount", std::to_string(amount)},
                                    {"location", kLocation},
                                    {"environment", kAdEnvironment}});
}

// The level is ignored. Counters are cleared even if SendEconomy found no service, so those
// amounts do not appear in a later call.
void ByteBrewManager::LogSourceData(int /*Level*/) {
    for (const auto& [name, value] : _sourceInstance.Counters()) SendEconomy("source", name, value);
    _sourceInstance.ResetData();
}

void ByteBrewManager::LogMultiSinkData(int /*Level*/) {
    for (const auto& [name, value] : _sinkInstance.Counters()) SendEconomy("sink", name, value);
    _sinkInstance.ResetData();
}

// Sends the value directly, without adding it to _sinkInstance, so LogMultiSinkData will not
// report it again.
void ByteBrewManager::LogSinkData(const std::string& subLoc, int value, int /*Level*/) {
    SendEconomy("sink", subLoc, value);
}

void ByteBrewManager::LogSingleSourceData(const std::string& subLoc, int value, int /*Level*/) {
    SendEconomy("source", subLoc, value);
}

void ByteBrewManager::logSinkSourceData(int level) { LogSourceData(level); }

}  // namespace dp::game
