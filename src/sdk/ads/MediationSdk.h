#pragma once
// The mediation ad SDK: the game's primary ad source. Operations are called on the main
// thread; notifications arrive through Events() (see MediationEvents for their threads).

#include <string>

#include "sdk/ads/AdPosition.h"
#include "sdk/ads/MediationTypes.h"

namespace dp::sdk {

class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    virtual MediationEvents& Events() = 0;

    // Start-up: consent and key first, then InitializeSdk; `initialized` follows.
    virtual void SetHasUserConsent(bool hasConsent) = 0;  // may also be changed later
    virtual bool HasUserConsent() const = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    // Full-screen formats, by ad-unit id. A load has no direct result: `loaded` or
    // `loadFailed` follows. Show without a ready ad reports `displayFailed`.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const MediationShowOptions& options = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const MediationShowOptions& options = {}) = 0;

    virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpenAd(const std::string& adUnitId, const MediationShowOptions& options = {}) = 0;

    // Banners: created at a position (creating again replaces the view), loaded by the SDK,
    // visible between Show and Hide.
    virtual void CreateBanner(const std::string& adUnitId, MediationAdPosition position) = 0;
    // "adaptive_banner" = "true" makes the banner span the screen width.
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // Medium rectangles (300 x 250), the same life cycle as banners.
    virtual void CreateMRec(const std::string& adUnitId, MediationAdPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
    virtual void DestroyMRec(const std::string& adUnitId) = 0;
};

}  // namespace dp::sdk
