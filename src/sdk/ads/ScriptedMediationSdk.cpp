/*
 * Logs each command as a Call and answers queries from scripted state. A load only leaves an entry
 * in the log: an ad becomes ready through SetReady or DeliverLoaded, and a show uses that
 * readiness up. The log, readiness, consent, key and armed exception share one mutex, while the
 * event registries do their own locking. Handlers are invoked with the mutex released, so a
 * handler may load or show again from inside a notification.
 */
#include "sdk/ads/ScriptedMediationSdk.h"

#include <stdexcept>
#include <utility>

namespace dp::sdk {

// Takes the mutex itself, and std::mutex is not recursive, so callers must have left their own
// locked block first.
void ScriptedMediationSdk::Record(std::string operation, std::string adUnitId, std::string detail) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(operation), std::move(adUnitId), std::move(detail)});
}

void ScriptedMediationSdk::SetHasUserConsent(bool hasConsent) {
    {
        std::lock_guard lock(mutex_);
        consent_ = hasConsent;
    }
    Record("SetHasUserConsent", {}, hasConsent ? "true" : "false");
}

bool ScriptedMediationSdk::HasUserConsent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

void ScriptedMediationSdk::SetSdkKey(const std::string& sdkKey) {
    {
        std::lock_guard lock(mutex_);
        sdkKey_ = sdkKey;
    }
    Record("SetSdkKey");  // the key itself is kept apart, see SdkKey()
}

// Only logs: IsInitialized stays false until the test calls CompleteInitialization.
void ScriptedMediationSdk::InitializeSdk() { Record("InitializeSdk"); }

bool ScriptedMediationSdk::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool ScriptedMediationSdk::Ready(AdFormat format, const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    // Uses find rather than operator[], which would insert; a pair that was never scripted counts
    // as not ready.
    const auto it = ready_.find({format, adUnitId});
    return it != ready_.end() && it->second;
}

// Readiness is not checked: a show without a ready ad is logged like any other and raises no
// event. The detail joins both options, so placement "menu" with no custom data is logged as
// "menu|".
void ScriptedMediationSdk::Show(AdFormat format, const std::string& operation, const std::string& adUnitId,
                                const MediationShowOptions& options) {
    Record(operation, adUnitId, options.placement + "|" + options.customData);
    std::string toThrow;
    {
        std::lock_guard lock(mutex_);
        // Cleared even when the show goes on to throw, so a retry looks ready only after another
        // SetReady or DeliverLoaded.
        ready_[{format, adUnitId}] = false;
        toThrow.swap(throwOnNextShow_);
    }
    if (!toThrow.empty()) throw std::runtime_error(toThrow);
}

void ScriptedMediationSdk::LoadInterstitial(const std::string& id) { Record("LoadInterstitial", id); }
bool ScriptedMediationSdk::IsInterstitialReady(const std::string& id) const { return Ready(AdFormat::Interstitial, id); }
void ScriptedMediationSdk::ShowInterstitial(const std::string& id, const MediationShowOptions& options) {
    Show(AdFormat::Interstitial, "ShowInterstitial", id, options);
}
void ScriptedMediationSdk::LoadRewardedAd(const std::string& id) { Record("LoadRewardedAd", id); }
bool ScriptedMediationSdk::IsRewardedAdReady(const std::string& id) const { return Ready(AdFormat::Rewarded, id); }
void ScriptedMediationSdk::ShowRewardedAd(const std::string& id, const MediationShowOptions& options) {
    Show(AdFormat::Rewarded, "ShowRewardedAd", id, options);
}
void ScriptedMediationSdk::LoadAppOpenAd(const std::string& id) { Record("LoadAppOpenAd", id); }
bool ScriptedMediationSdk::IsAppOpenAdReady(const std::string& id) const { return Ready(AdFormat::AppOpen, id); }
void ScriptedMediationSdk::ShowAppOpenAd(const std::string& id, const MediationShowOptions& options) {
    Show(AdFormat::AppOpen, "ShowAppOpenAd", id, options);
}

void ScriptedMediationSdk::CreateBanner(const std::string& id, MediationAdPosition position) {
    // Logged as the enum's numeric value, so changing the values of MediationAdPosition changes
    // this text.
    Record("CreateBanner", id, std::to_string(static_cast<int>(position)));
}
void ScriptedMediationSdk::SetBannerExtraParameter(const std::string& id, const std::string& key,
                                                   const std::string& value) {
    Record("SetBannerExtraParameter", id, key + "=" + value);
}
void ScriptedMediationSdk::ShowBanner(const std::string& id) { Record("ShowBanner", id); }
void ScriptedMediationSdk::HideBanner(const std::string& id) { Record("HideBanner", id); }
void ScriptedMediationSdk::DestroyBanner(const std::string& id) { Record("DestroyBanner", id); }
void ScriptedMediationSdk::CreateMRec(const std::string& id, MediationAdPosition position) {
    Record("CreateMRec", id, std::to_string(static_cast<int>(position)));
}
void ScriptedMediationSdk::ShowMRec(const std::string& id) { Record("ShowMRec", id); }
void ScriptedMediationSdk::HideMRec(const std::string& id) { Record("HideMRec", id); }
void ScriptedMediationSdk::DestroyMRec(const std::string& id) { Record("DestroyMRec", id); }

std::vector<ScriptedMediationSdk::Call> ScriptedMediationSdk::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ScriptedMediationSdk::Call> ScriptedMediationSdk::CallsOf(std::string_view operation) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> matching;
    for (const Call& call : calls_) {
        // The whole name must match: "ShowRewarded" finds nothing, while "ShowRewardedAd" finds
        // its calls, in call order.
        if (call.operation == operation) matching.push_back(call);
    }
    return matching;
}

void ScriptedMediationSdk::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::string ScriptedMediationSdk::SdkKey() const {
    std::lock_guard lock(mutex_);
    return sdkKey_;
}

void ScriptedMediationSdk::SetReady(AdFormat format, const std::string& adUnitId, bool ready) {
    std::lock_guard lock(mutex_);
    // Readiness belongs to format and id together, so the same id can be ready as Interstitial and
    // not as Rewarded.
    ready_[{format, adUnitId}] = ready;
}

void ScriptedMediationSdk::ThrowOnNextShow(std::string message) {
    std::lock_guard lock(mutex_);
    throwOnNextShow_ = message.empty() ? "show failed" : std::move(message);
}

void ScriptedMediationSdk::CompleteInitialization() {
    // The flag is set and the consent read in one locked step, then the handlers run unlocked and
    // already see IsInitialized return true. A second call notifies again.
    bool consent = false;
    {
        std::lock_guard lock(mutex_);
        initialized_ = true;
        consent = consent_;
    }
    events_.initialized.Invoke(MediationSdkConfiguration{consent});
}

MediationAdEvents& ScriptedMediationSdk::EventsFor(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return events_.rewarded;
        case AdFormat::AppOpen: return events_.appOpen;
        case AdFormat::Banner: return events_.banner;
        case AdFormat::MRec: return events_.mrec;
        case AdFormat::Interstitial:
        // RewardedInterstitial has no event set of its own and shares the interstitial one.
        case AdFormat::RewardedInterstitial: break;
    }
    return events_.interstitial;
}

MediationAdInfo ScriptedMediationSdk::InfoFor(AdFormat format, const std::string& adUnitId) const {
    // Placement, creative and precision stay empty and revenue stays 0; DeliverRevenue takes a
    // record built by the caller, for tests where these matter.
    MediationAdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = std::string(MediationFormatText(format));
    info.networkName = "Scripted Network";
    return info;
}

void ScriptedMediationSdk::DeliverLoaded(AdFormat format, const std::string& adUnitId) {
    // Ready comes first, so a loaded handler that checks readiness or shows at once finds the ad.
    SetReady(format, adUnitId, true);
    EventsFor(format).loaded.Invoke(adUnitId, InfoFor(format, adUnitId));
}

void ScriptedMediationSdk::DeliverHidden(AdFormat format, const std::string& adUnitId) {
    EventsFor(format).hidden.Invoke(adUnitId, InfoFor(format, adUnitId));
}

void ScriptedMediationSdk::DeliverReward(const std::string& adUnitId, MediationReward reward) {
    events_.rewardedReceivedReward.Invoke(adUnitId, reward, InfoFor(AdFormat::Rewarded, adUnitId));
}

void ScriptedMediationSdk::DeliverRevenue(AdFormat format, const MediationAdInfo& impression) {
    // The id comes from the record, so both arguments agree; format only picks the event set and
    // is not compared with impression.adFormat.
    EventsFor(format).revenuePaid.Invoke(impression.adUnitIdentifier, impression);
}

}  // namespace dp::sdk
