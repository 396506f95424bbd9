#pragma once
// The game's link to the mediation ad SDK, the primary source of interstitial, rewarded,
// app-open, banner and medium-rectangle ads. Only the facade calls it.
//
// Start-up: first frame -> 2 s of game time -> initialize (consent as the consent flow has
// it, key, initialise). When the SDK reports it is ready: load one ad of each full-screen
// format here and start the direct network's four full-screen units, then subscribe to the
// close and paid-revenue notifications. Until then every show, hide and availability
// operation does nothing or answers false.
//
// Threads: the earned-reward notification may arrive on an SDK thread and only raises
// isRewarded; the per-frame step runs RewardHandle on the main thread. Every other
// notification is handed to the main thread before it touches the manager.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/MainThreadHandOver.h"
#include "game/ads/RewardFlag.h"
#include "sdk/ads/MediationTypes.h"
#include "sdk/analytics/Analytics.h"

namespace dp::sdk {
class MediationSdk;
}

namespace dp::game {

class MaxAdsManagerWrapper : public Component {
public:
    static inline Ref<MaxAdsManagerWrapper> Instance;

    // Account configuration, set by the package builder from the ad-unit settings. Opaque,
    // passed to the SDK unchanged, never logged.
    std::string SdkKey;
    std::string InterID;
    std::string RewardedID;
    std::string BannerID;
    std::string RectBannerID;
    std::string AppOpenID;

    std::function<void()> RewardHandle;  // callback of the rewarded ad being shown
    RewardFlag isRewarded;               // raised by the SDK's reward notification
    bool InitSucceded = false;           // the SDK reported that initialisation finished

    // --- called by the facade ------------------------------------------------------------
    bool MaxInterstitialAvailable() const;
    bool IsRewardedVideoAvailable() const;
    // Asks for a rewarded ad when none is ready (a load already running is left alone).
    void LoadRewardedIfNotReady();
    bool MaxAppOpenAvailable() const;
    void ShowInterstitial();
    void ShowRewardedVideo(std::function<void()> reward);
    void ShowAppOpen();
    void ShowBanner(int position);  // mediation banner position code
    void HideBanner();
    void ShowRectBanner(int position);  // mediation ad-view position code
    void HideRectBanner();
    bool IsBannerShown() const { return BannerShown; }

    // --- start-up and notifications ------------------------------------------------------
    void DelayStart();
    void initialize(bool agree);  // `agree` has no effect; consent comes from the consent flow
    // The consent flow's current answer: given only when consent was obtained or is not
    // required. Passed on to the SDK at initialisation and again whenever it changes.
    void SetUserConsent(bool given);
    bool UserConsent() const { return userConsent_; }
    void MaxOnInterstitialHiddenEvent(const std::string& adUnitId, const sdk::MediationAdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const sdk::MediationAdInfo& adInfo);
    void OnAnyAdsHide(const std::string& adUnitId, const sdk::MediationAdInfo& adInfo);
    void ResetAdsBool();
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::MediationAdInfo& impressionData);
    // "BANNER" -> Banner, "INTER" -> Interstitial, "REWARDED" -> Reward, anything else -> Banner.
    static sdk::AdType GetAdType(const std::string& adFormat);

    std::string ComponentName() const override { return "MaxAdsManagerWrapper"; }

protected:
    void OnCreate() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    sdk::MediationSdk* Sdk() const;
    void OnSdkInitialized();
    void SubscribeNotifications();
    void SendCustomEvent(const char* name);

    bool BannerShown = false;  // a banner was created and shown and not hidden since
    MainThreadHandOver handOver_;
    bool sdkToldConsent_ = false;  // initialize has passed a consent state to the SDK
    bool userConsent_ = false;
    bool consentHeard_ = false;  // the consent flow has passed on an answer
    bool notificationsSubscribed_ = false;
    int initializedToken_ = 0;
    int rewardToken_ = 0;
    std::vector<std::function<void()>> unsubscribe_;  // undoes each SDK subscription
};

}  // namespace dp::game
