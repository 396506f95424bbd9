#pragma once
// The mediation ad SDK as the game runs it here: ads load after a latency with fill and
// errors drawn from an ad profile, full-screen ads are an overlay the host draws (countdown
// and close button), banners and rectangles are views the host draws at their positions.
//
// Time only moves when the host calls Update(realSeconds) on the main thread, so headless
// runs are deterministic. Reward notifications arrive on an SDK worker thread; every other
// notification and the host's background/foreground calls go through the host dispatcher.

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdSdkHost.h"
#include "sdk/ads/MediationSdk.h"

namespace dp::sdk {

class LocalMediationSdk final : public MediationSdk {
public:
    // Error codes of this SDK's load and display failures (besides the profile's).
    static constexpr int kErrorNotInitialized = -1;
    static constexpr int kErrorInvalidAdUnit = -2;
    static constexpr int kErrorNotReady = -3;
    static constexpr int kErrorAlreadyShowing = -4;

    // `seed` replaces the profile's seed when given.
    LocalMediationSdk(AdProfile profile, AdSdkHost host, std::optional<std::uint64_t> seed = std::nullopt);
    ~LocalMediationSdk() override;
    LocalMediationSdk(const LocalMediationSdk&) = delete;
    LocalMediationSdk& operator=(const LocalMediationSdk&) = delete;

    MediationEvents& Events() override;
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

    // Host side, main thread.
    void Update(double realSeconds);
    std::optional<FullScreenOverlay> FullScreenAd() const;
    bool PressClose();  // true when the close button was available and the ad closed
    bool PressAd();     // the player tapped the ad: `clicked`; false when none is up
    std::vector<AdViewOverlay> VisibleAdViews() const;

    // Blocks until the worker has delivered everything posted so far (tests, headless runs).
    void WaitForWorker();
    std::thread::id WorkerThreadId() const;

private:
    class Core;
    std::shared_ptr<Core> core_;
};

}  // namespace dp::sdk
