/*
 * Drives the mediation SDK from delayed start-up through loading, showing and reloading to revenue
 * reports. Start schedules initialize, whose ready notification leads to OnSdkInitialized; that
 * raises InitSucceded, which the show and hide methods test first. Closing an interstitial or
 * rewarded ad requests the next one, while ShowAppOpen requests its own successor. A reward
 * travels separately: ShowRewardedVideo stores the callback, the SDK raises isRewarded, and Update
 * runs the callback on a later frame step. Subscriptions leave an undo step in unsubscribe_, which
 * OnDestroy runs.
 */
#include "game/ads/MaxAdsManagerWrapper.h"

#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/ads/ConsentManager.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/FbAnalytics.h"
#include "game/analytics/SdkServices.h"
#include "sdk/ads/MediationSdk.h"
#include "sdk/analytics/PlatformAnalytics.h"
#include "sdk/attribution/Attribution.h"

namespace dp::game {
namespace {

constexpr double kStartDelaySeconds = 2.0;
constexpr double kAdShownDelaySeconds = 5.0;

// Subscribes and stores the matching undo step. The step keeps a reference to the event, so the
// SDK that owns the event must still exist when OnDestroy runs it.
template <class Event, class Handler>
void SubscribeTracked(Event& event, Handler handler, std::vector<std::function<void()>>& unsubscribe) {
    const int token = event.Subscribe(std::move(handler));
    unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
}

}  // namespace

// --- lifecycle ------------------------------------------------------------------------------

void MaxAdsManagerWrapper::OnCreate() {
    // The first living instance wins. A duplicate destroys its own object and returns before
    // handOver_ is bound to a world, so it never takes over Instance.
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    Instance = this;
    handOver_ = MainThreadHandOver(GetWorld());
}

void MaxAdsManagerWrapper::Start() {
    CallAfter(kStartDelaySeconds, [this] { DelayStart(); });
}

void MaxAdsManagerWrapper::OnDestroy() {
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
}

void MaxAdsManagerWrapper::Update(float /*dt*/) {
    // The flag is lowered before RewardHandle is tested, so a reward that finds no callback is
    // used up here and cannot pay out for a later request.
    if (!isRewarded.Consume()) return;
    if (!RewardHandle) return;
    // Cleared before it runs, so a callback that asks for another rewarded ad keeps the
    // new request's callback.
    std::function<void()> reward = std::move(RewardHandle);
    RewardHandle = nullptr;
    reward();
}

sdk::MediationSdk* MaxAdsManagerWrapper::Sdk() const { return GetWorld().Service<sdk::MediationSdk>(); }

// --- start-up -----------------------------------------------------------------------------

void MaxAdsManagerWrapper::DelayStart() { initialize(false); }

// The order matters: consent is passed on before initialisation begins, and the ready notification
// is subscribed to before InitializeSdk so that one raised during that call is not missed.
void MaxAdsManagerWrapper::initialize(bool /*agree*/) {
    sdk::MediationSdk* sdk = FindSdkService<sdk::MediationSdk>(GetWorld(), ComponentName());
    if (sdk == nullptr) return;
    // What the consent flow has told us holds; before it has spoken, what the consent service
    // says now (the flow tells the manager again when that changes).
    if (!consentHeard_) userConsent_ = ConsentManager::ConsentGivenNow(GetWorld());
    sdk->SetHasUserConsent(userConsent_);
    sdkToldConsent_ = true;
    // Zero means not yet subscribed. Calling initialize again repeats the consent, key and
    // initialise calls but adds no second subscription.
    if (initializedToken_ == 0) {
        // The handler holds a Ref and its own copy of the hand-over instead of this, because it
        // may run on another thread or after the manager is gone. The Ref is resolved inside the
        // task, on the main thread.
        Ref<MaxAdsManagerWrapper> self(this);
        const MainThreadHandOver handOver = handOver_;
        initializedToken_ = sdk->Events().initialized.Subscribe([self, handOver](const sdk::MediationSdkConfiguration&) {
            handOver.Run([self] {
                if (MaxAdsManagerWrapper* manager = self.Get()) manager->OnSdkInitialized();
            });
        });
        auto& event = sdk->Events().initialized;
        const int token = initializedToken_;
        unsubscribe_.push_back([&event, token] { event.Unsubscribe(token); });
    }
    sdk->SetSdkKey(SdkKey);
    sdk->InitializeSdk();
}

void MaxAdsManagerWrapper::SetUserConsent(bool given) {
    // Compared before the old value is overwritten. For example, true arriving before initialize
    // is just stored, and initialize passes it on; a later false differs from the stored true and
    // goes to the SDK at once, while a second false is not sent again.
    const bool changed = given != userConsent_;
    userConsent_ = given;
    consentHeard_ = true;
    if (!sdkToldConsent_ || !changed) return;
    if (sdk::MediationSdk* sdk = Sdk()) sdk->SetHasUserConsent(given);
}

void MaxAdsManagerWrapper::OnSdkInitialized() {
    sdk::MediationSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    // Raised ahead of the load requests and opens the show, hide and availability methods. A
    // repeated ready notification comes through here again and asks for the loads again, but
    // SubscribeNotifications then returns early.
    InitSucceded = true;
    AdsManagerWrapper* direct = AdsManagerWrapper::Instance.Get();

    sdk->LoadInterstitial(InterID);
    Log::Info("Tobren Load Max Inter");
    // The direct network is optional here: a missing wrapper or a missing unit is skipped, and the
    // mediation loads go ahead regardless.
    if (direct && direct->_inter) direct->_inter->LoadAd();
    Log::Info("Tobren Load Admob Inter");
    sdk->LoadRewardedAd(RewardedID);
    Log::Info("Tobren Load Max RWD");
    if (direct && direct->_rewarded) direct->_rewarded->LoadAd();
    Log::Info("Tobren Load Admob RWD");
    sdk->LoadAppOpenAd(AppOpenID);
    Log::Info("Tobren Load Max AO");
    if (direct && direct->_appOpen) direct->_appOpen->LoadAd();
    Log::Info("Tobren Load Admob AO");
    if (direct && direct->rewardedInterstitial) direct->rewardedInterstitial->LoadAd();

    SubscribeNotifications();
}

void MaxAdsManagerWrapper::SubscribeNotifications() {
    // A second "initialised" notification must not double every report.
    if (notificationsSubscribed_) return;
    notificationsSubscribed_ = true;
    // The service is used without a null test because OnSdkInitialized has already made that test
    // before calling.
    sdk::MediationEvents& events = Sdk()->Events();
    Ref<MaxAdsManagerWrapper> self(this);
    const MainThreadHandOver handOver = handOver_;
    using Member = void (MaxAdsManagerWrapper::*)(const std::string&, const sdk::MediationAdInfo&);
    // Turns a member function into an SDK handler. The inner task copies the id and the ad info,
    // since the references the SDK passes may no longer be valid when a posted task runs on the
    // next frame. A manager destroyed in the meantime makes the task do nothing.
    auto relay = [self, handOver](Member member) {
        return [self, handOver, member](const std::string& adUnitId, const sdk::MediationAdInfo& info) {
            handOver.Run([self, member, adUnitId, info] {
                if (MaxAdsManagerWrapper* manager = self.Get()) (manager->*member)(adUnitId, info);
            });
        };
    };

    SubscribeTracked(events.interstitial.hidden, relay(&MaxAdsManagerWrapper::MaxOnInterstitialHiddenEvent), unsubscribe_);
    // Revenue is reported for all five formats, whereas the hidden handlers cover just the
    // full-screen ones.
    for (sdk::MediationAdEvents* format :
         {&events.rewarded, &events.banner, &events.mrec, &events.interstitial, &events.appOpen}) {
        SubscribeTracked(format->revenuePaid, relay(&MaxAdsManagerWrapper::OnAdRevenuePaidEvent), unsubscribe_);
    }
    SubscribeTracked(events.rewarded.hidden, relay(&MaxAdsManagerWrapper::OnRewardedAdHiddenEvent), unsubscribe_);
    // Interstitial and rewarded ads thus have two hidden handlers, one that reloads and this one.
    // The app-open ad has just this one, because ShowAppOpen has already requested the next load.
    for (sdk::MediationAdEvents* format : {&events.interstitial, &events.rewarded, &events.appOpen}) {
        SubscribeTracked(format->hidden, relay(&MaxAdsManagerWrapper::OnAnyAdsHide), unsubscribe_);
    }
}

// --- availability and shows ------------------------------------------------------------------

bool MaxAdsManagerWrapper::MaxInterstitialAvailable() const {
    if (!InitSucceded) return false;
    const sdk::MediationSdk* sdk = Sdk();
    return sdk != nullptr && sdk->IsInterstitialReady(InterID);
}

bool MaxAdsManagerWrapper::IsRewardedVideoAvailable() const {
    if (!InitSucceded) return false;
    const sdk::MediationSdk* sdk = Sdk();
    return sdk != nullptr && sdk->IsRewardedAdReady(RewardedID);
}

void MaxAdsManagerWrapper::LoadRewardedIfNotReady() {
    if (!InitSucceded) return;
    sdk::MediationSdk* sdk = Sdk();
    if (sdk != nullptr && !sdk->IsRewardedAdReady(RewardedID)) sdk->LoadRewardedAd(RewardedID);
}

bool MaxAdsManagerWrapper::MaxAppOpenAvailable() const {
    if (!InitSucceded) return false;
    const sdk::MediationSdk* sdk = Sdk();
    return sdk != nullptr && sdk->IsAppOpenAdReady(AppOpenID);
}

void MaxAdsManagerWrapper::SendCustomEvent(const char* name) {
    if (sdk::Analytics* analytics = GetWorld().Service<sdk::Analytics>()) analytics->NewCustomEvent(name);
}

void MaxAdsManagerWrapper::ShowInterstitial() {
    if (!InitSucceded) return;
    sdk::MediationSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    // A request that finds no ad starts a load and ends; it is not remembered, so the ad shows
    // only on a later request. Neither the ad background nor the InterAd event is triggered in
    // this case.
    if (!sdk->IsInterstitialReady(InterID)) {
        sdk->LoadInterstitial(InterID);
        return;
    }
    if (AdsHandler::Instance) AdsHandler::Instance->ShowAdBackground();
    try {
        sdk->ShowInterstitial(InterID);
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception while showing the interstitial: ") + e.what());
        // Returning here keeps InterAd from being counted for a show that threw.
        return;
    }
    SendCustomEvent("InterAd");
}

void MaxAdsManagerWrapper::ShowRewardedVideo(std::function<void()> reward) {
    if (!InitSucceded) return;
    sdk::MediationSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    // Subscribed at the first request, even if no ad is ready, and kept for later ones. Without
    // the token test, each request would add another handler.
    if (rewardToken_ == 0) {
        // Runs on the SDK's thread: it only raises the shared flag.
        auto& event = sdk->Events().rewardedReceivedReward;
        rewardToken_ = event.Subscribe(
            [raise = isRewarded.Raiser()](const std::string&, const sdk::MediationReward&,
                                          const sdk::MediationAdInfo&) { raise(); });
        const int token = rewardToken_;
        unsubscribe_.push_back([&event, token] { event.Unsubscribe(token); });
    }
    if (!sdk->IsRewardedAdReady(RewardedID)) {
        sdk->LoadRewardedAd(RewardedID);
        return;
    }
    if (AdsHandler::Instance) AdsHandler::Instance->ShowAdBackground();
    // Stored after the readiness test, so a request that cannot be served leaves an earlier
    // callback in place. It must also be set before the show call, because the reward may be
    // raised while that call is still running.
    RewardHandle = std::move(reward);
    try {
        sdk->ShowRewardedAd(RewardedID);
    } catch (const std::exception& e) {
        // Nothing was shown, so no reward can be earned for this callback.
        RewardHandle = nullptr;
        Log::Error(std::string("Exception while showing the rewarded ad: ") + e.what());
        return;
    }
    SendCustomEvent("RewardedAd");
}

void MaxAdsManagerWrapper::ShowAppOpen() {
    if (!InitSucceded) return;
    sdk::MediationSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    if (sdk->IsAppOpenAdReady(AppOpenID)) {
        if (AdsHandler::Instance) AdsHandler::Instance->ShowAdBackground();
        try {
            sdk->ShowAppOpenAd(AppOpenID);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception while showing the app-open ad: ") + e.what());
        }
    }
    // Reached in all three cases: the ad was shown, the show threw, or none was ready. This is
    // where the next app-open ad is requested.
    sdk->LoadAppOpenAd(AppOpenID);
}

// --- banners ----------------------------------------------------------------------------------

void MaxAdsManagerWrapper::ShowBanner(int position) {
    if (!InitSucceded || BannerShown) return;
    // The code is checked before the SDK is touched. Position 9, for example, yields no value, so
    // a warning is logged and BannerShown stays false, leaving a later request with a valid code
    // free to succeed.
    const auto pos = sdk::MediationAdPositionFromCode(position);
    if (!pos) {
        Log::Warning("MaxAdsManagerWrapper: banner position " + std::to_string(position) + " is not one of 0..8");
        return;
    }
    sdk::MediationSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    sdk->CreateBanner(BannerID, *pos);
    sdk->SetBannerExtraParameter(BannerID, "adaptive_banner", "true");
    sdk->ShowBanner(BannerID);
    BannerShown = true;
}

void MaxAdsManagerWrapper::HideBanner() {
    if (!InitSucceded || !BannerShown) return;
    if (sdk::MediationSdk* sdk = Sdk()) sdk->HideBanner(BannerID);
    // Cleared even when the service is missing, so the next ShowBanner goes through create,
    // parameter and show again.
    BannerShown = false;
}

void MaxAdsManagerWrapper::ShowRectBanner(int position) {
    // Unlike the banner, the rectangle keeps no shown state, so a repeated request goes to create
    // and show again, possibly with a new position.
    if (!InitSucceded) return;
    const auto pos = sdk::MediationAdPositionFromCode(position);
    if (!pos) {
        Log::Warning("MaxAdsManagerWrapper: ad-view position " + std::to_string(position) + " is not one of 0..8");
        return;
    }
    sdk::MediationSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    sdk->CreateMRec(RectBannerID, *pos);
    sdk->ShowMRec(RectBannerID);
}

void MaxAdsManagerWrapper::HideRectBanner() {
    if (!InitSucceded) return;
    if (sdk::MediationSdk* sdk = Sdk()) sdk->HideMRec(RectBannerID);
}

// --- notifications ------------------------------------------------------------------------------

void MaxAdsManagerWrapper::MaxOnInterstitialHiddenEvent(const std::string&, const sdk::MediationAdInfo&) {
    // Reloads the configured id and ignores the reported one.
    if (sdk::MediationSdk* sdk = Sdk()) sdk->LoadInterstitial(InterID);
}

void MaxAdsManagerWrapper::OnRewardedAdHiddenEvent(const std::string&, const sdk::MediationAdInfo&) {
    if (sdk::MediationSdk* sdk = Sdk()) sdk->LoadRewardedAd(RewardedID);
}

void MaxAdsManagerWrapper::OnAnyAdsHide(const std::string&, const sdk::MediationAdInfo&) {
    CallAfter(kAdShownDelaySeconds, [this] { ResetAdsBool(); });
}

void MaxAdsManagerWrapper::ResetAdsBool() {
    if (AdsHandler::Instance) AdsHandler::Instance->AdShown = true;
}

sdk::AdType MaxAdsManagerWrapper::GetAdType(const std::string& adFormat) {
    // The match is exact and case-sensitive, so "Inter" ends as Banner just like an unknown
    // format.
    if (adFormat == "BANNER") return sdk::AdType::Banner;
    if (adFormat == "INTER") return sdk::AdType::Interstitial;
    if (adFormat == "REWARDED") return sdk::AdType::Reward;
    return sdk::AdType::Banner;
}

// Sends one paid impression to up to three receivers: platform analytics, attribution and
// ByteBrewManager. Each is looked up separately, so a missing one does not keep the report from
// the others. The revenue figure is passed on unchanged and labelled USD for the first two.
void MaxAdsManagerWrapper::OnAdRevenuePaidEvent(const std::string& /*adUnitId*/,
                                                const sdk::MediationAdInfo& impressionData) {
    const std::vector<sdk::EventParameter> parameters = {
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", impressionData.networkName},
        {"ad_unit_name", impressionData.adUnitIdentifier},
        {"ad_format", impressionData.adFormat},
        {"value", impressionData.revenue},
        {"currency", std::string("USD")},
    };
    // Platform analytics has a second condition besides the service being present: FbAnalytics
    // must exist and have its initialised flag set, otherwise this event is dropped, not queued.
    if (FbAnalytics::instance && FbAnalytics::instance->firebaseInitialized) {
        if (sdk::PlatformAnalytics* platform = FindSdkService<sdk::PlatformAnalytics>(GetWorld(), ComponentName())) {
            platform->LogEvent("ad_impression", parameters);
            Log::Error("Firebase ad_impression");
        }
    }

    if (sdk::Attribution* attribution = FindSdkService<sdk::Attribution>(GetWorld(), ComponentName())) {
        sdk::AdRevenueReport report;
        report.monetizationNetwork = impressionData.networkName;
        report.mediationNetwork = static_cast<int>(sdk::MediationNetwork::MediationService);
        report.revenue = impressionData.revenue;
        report.currency = "USD";
        report.extraParameters = {{"ad_unit", impressionData.adUnitIdentifier},
                                  {"ad_type", impressionData.adFormat}};
        attribution->TrackAdRevenue(report);
    }

    if (ByteBrewManager* manager = ByteBrewManager::Instance.Get()) {
        // Both calls share one mapped type. A format of "REWARDED" reaches the receivers above as
        // that text, but arrives here as AdType::Reward alongside the full impression data.
        const sdk::AdType type = GetAdType(impressionData.adFormat);
        manager->LogAdsAnaytics(type, impressionData);
        manager->LogAdsType(type, impressionData);
    }
}

}  // namespace dp::game
