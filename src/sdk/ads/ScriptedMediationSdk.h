#pragma once
// A mediation ad SDK driven by the test: it records every operation, answers readiness as
// scripted, and delivers nothing by itself. The test raises each notification through the
// Deliver* helpers (or Events() directly) on whichever thread it wants: the helpers run the
// handlers on the calling thread.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdFormat.h"
#include "sdk/ads/MediationSdk.h"

namespace dp::sdk {

class ScriptedMediationSdk final : public MediationSdk {
public:
    struct Call {
        std::string operation;  // the operation's name, e.g. "LoadInterstitial", "CreateBanner"
        std::string adUnitId;   // empty where the operation takes none
        std::string detail;     // position code, "key=value", "placement|customData", consent flag
        bool operator==(const Call&) const = default;
    };

    MediationEvents& Events() override { return events_; }
    void SetHasUserConsent(bool hasConsent) override;
    bool HasUserConsent() const override;
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const MediationShowOptions& options = {}) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const MediationShowOptions& options = {}) override;
    void LoadAppOpenAd(const std::string& adUnitId) override;
    bool IsAppOpenAdReady(const std::string& adUnitId) const override;
    void ShowAppOpenAd(const std::string& adUnitId, const MediationShowOptions& options = {}) override;

    void CreateBanner(const std::string& adUnitId, MediationAdPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void CreateMRec(const std::string& adUnitId, MediationAdPosition position) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;
    void DestroyMRec(const std::string& adUnitId) override;

    // What the game did.
    std::vector<Call> Calls() const;
    std::vector<Call> CallsOf(std::string_view operation) const;
    void ClearCalls();
    std::string SdkKey() const;

    // Script.
    void SetReady(AdFormat format, const std::string& adUnitId, bool ready);  // a show consumes readiness
    void ThrowOnNextShow(std::string message);  // the next show throws std::runtime_error
    void CompleteInitialization();              // IsInitialized() becomes true, then `initialized`
    void DeliverLoaded(AdFormat format, const std::string& adUnitId);
    void DeliverHidden(AdFormat format, const std::string& adUnitId);
    void DeliverReward(const std::string& adUnitId, MediationReward reward = {"reward", 1});
    void DeliverRevenue(AdFormat format, const MediationAdInfo& impression);

private:
    void Record(std::string operation, std::string adUnitId = {}, std::string detail = {});
    void Show(AdFormat format, const std::string& operation, const std::string& adUnitId,
              const MediationShowOptions& options);
    bool Ready(AdFormat format, const std::string& adUnitId) const;
    MediationAdEvents& EventsFor(AdFormat format);
    MediationAdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;

    MediationEvents events_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<std::pair<AdFormat, std::string>, bool> ready_;
    std::string sdkKey_;
    std::string throwOnNextShow_;
    bool consent_ = false;
    bool initialized_ = false;
};

}  // namespace dp::sdk
