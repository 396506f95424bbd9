/*
 * Routes ad requests to the mediation manager or the direct-network wrapper, and decides whether a
 * return from the background may show an app-open ad. Both managers are looked up again for each
 * request, and a missing one is skipped. Two flags and a time stamp tie the methods together:
 * interstitial and rewarded requests raise IsAdshowing, Wfs lowers it, and OnPauseChange consults
 * it along with AdShown and Time1ForAds.
 */
#include "game/ads/AdsHandler.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/ads/MaxAdsManagerWrapper.h"
#include "game/analytics/HalcyraDataManager.h"
#include "game/analytics/ServerGameData.h"
#include "sdk/ads/AdPosition.h"

namespace dp::game {
namespace {

constexpr double kPacingSeconds = 15.0;
constexpr double kFlagResetRealSeconds = 5.0;
constexpr double kBackgroundRealSeconds = 1.0;
constexpr double kNoAdsSeconds = 2.0;

// The switches in force at the moment of the request. Before the remote-configuration
// manager exists, the record's built-in defaults apply.
const ServerGameData& Switches() {
    // Static, because the function returns a reference that must outlive the call. Once the
    // manager exists, callers see its live record rather than a copy.
    static const ServerGameData defaults;
    if (HalcyraDataManager* manager = HalcyraDataManager::Instance.Get()) return manager->_ServerGameData;
    return defaults;
}

MaxAdsManagerWrapper* Mediation() { return MaxAdsManagerWrapper::Instance.Get(); }
AdsManagerWrapper* Direct() { return AdsManagerWrapper::Instance.Get(); }

}  // namespace

// --- lifecycle ------------------------------------------------------------------------------

void AdsHandler::OnCreate() {
    // A second copy gives up its whole object and returns before it can take over Instance.
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    Instance = this;
}

void AdsHandler::Start() {
    adsboolReset = StartRoutine(Wfs());
    // Time1ForAds begins at the clock's epoch, which would let the pacing check pass at once.
    // Stamping it here makes the first app-open on return wait out the 15 seconds too.
    setTime1ForAds();
}

void AdsHandler::OnDestroy() {
    // A duplicate can be destroyed while the first instance lives; the comparison keeps it from
    // clearing the survivor's reference.
    if (Instance.Get() == this) Instance.Reset();
}

void AdsHandler::OnPauseChange(bool paused) {
    if (paused) return;
    if (HalcyraDataManager::Instance && HalcyraDataManager::Instance->_ServerGameData.IsAppOpenShow_Back &&
        !IsAdshowing) {
        // AdShown is used up by one return, so a full-screen ad is not followed straight away by
        // an app-open. Leaving before the pacing check keeps the stamp where it was, and there is
        // no need to start Wfs because IsAdshowing is already false here.
        if (AdShown) {
            AdShown = false;
            return;
        }
        // The check moves the stamp when it passes, so it has to come after the switch and both
        // flags; otherwise a blocked return would use up the interval.
        if (isDealayCompleteForAds()) ShowAppOpen();
    }
    // Also reached when IsAdshowing blocked the ad: the flag then stays up for another 5 real
    // seconds, and a second return within that time is blocked as well.
    StartAdCoroutine();
}

// --- requests --------------------------------------------------------------------------------

void AdsHandler::ShowInterstitial() {
    if (!Switches().isInterstialAdShow) return;
    // Raised only past the switch, so a request that is turned off does not block the next
    // app-open on return.
    IsAdshowing = true;
    if (MaxAdsManagerWrapper* mediation = Mediation(); mediation && mediation->MaxInterstitialAvailable()) {
        mediation->ShowInterstitial();
        return;
    }
    if (Switches().isAdmobEnable) {
        if (AdsManagerWrapper* direct = Direct()) direct->ShowInterstitial();
    }
}

void AdsHandler::ShowRewardedVideo(std::function<void()> reward) {
    IsAdshowing = true;
    AdsManagerWrapper* direct = Direct();
    if (Switches().IsRewardedInterstitial && direct && direct->rewardedInterstitial &&
        direct->rewardedInterstitial->IsAdAvailable()) {
        // Each move of the callback sits in a branch that returns, so at most one source receives
        // it and it is still intact when a later source is tried.
        direct->rewardedInterstitial->ShowAd(std::move(reward));
        return;
    }
    if (MaxAdsManagerWrapper* mediation = Mediation(); mediation && mediation->IsRewardedVideoAvailable()) {
        mediation->ShowRewardedVideo(std::move(reward));
        return;
    }
    if (Switches().isAdmobEnable && direct && direct->_rewarded && direct->_rewarded->IsAdAvailable()) {
        direct->_rewarded->ShowAd(std::move(reward));
        return;
    }
    // Nobody can serve it: the callback is dropped and the player sees the notice.
    if (NoAds) NoAds->SetActive(true);
    // Left alone, a source whose loads all failed would never load again this run (the
    // requests above only go to sources holding an ad), and whatever waits behind a rewarded
    // ad, such as a level's first bite, could never be had: ask every source for one again.
    if (MaxAdsManagerWrapper* mediation = Mediation()) mediation->LoadRewardedIfNotReady();
    if (direct && direct->_rewarded) direct->_rewarded->LoadAgainIfIdle();
    if (direct && direct->rewardedInterstitial && Switches().IsRewardedInterstitial)
        direct->rewardedInterstitial->LoadAgainIfIdle();
    CallAfter(kNoAdsSeconds, [this] { NoAdsOff(); });
}

void AdsHandler::ShowAppOpen() {
    if (!Switches().isAppOpenAdShow) return;
    if (MaxAdsManagerWrapper* mediation = Mediation(); mediation && mediation->MaxAppOpenAvailable()) {
        Log::Error("MaxappOpen");
        mediation->ShowAppOpen();
        return;
    }
    if (Switches().isAdmobEnable) {
        if (AdsManagerWrapper* direct = Direct()) direct->ShowAppOpen();
    }
}

void AdsHandler::ShowSmartBanner() {
    if (!Switches().isBannerAdShow) return;
    if (MaxAdsManagerWrapper* mediation = Mediation())
        mediation->ShowBanner(static_cast<int>(sdk::MediationAdPosition::TopCenter));
}

void AdsHandler::ShowRect() {
    if (MaxAdsManagerWrapper* mediation = Mediation())
        mediation->ShowRectBanner(static_cast<int>(sdk::MediationAdPosition::BottomLeft));
}

void AdsHandler::HideRect() {
    if (MaxAdsManagerWrapper* mediation = Mediation()) mediation->HideRectBanner();
}

void AdsHandler::ShowBanner(int MaxBannerpos, int AdmobBannerpos) {
    // The switch picks one source outright, with no fall-back to the other. HideBanner reads it
    // again, so a banner is reached only while the switch still has the value it was shown under.
    if (Switches().isAdmobEnable) {
        Log::Info("Tobren Show Max Banner");
        if (MaxAdsManagerWrapper* mediation = Mediation()) mediation->ShowBanner(MaxBannerpos);
    } else {
        Log::Info("Tobren Show Admob Banner");
        if (AdsManagerWrapper* direct = Direct()) direct->ShowBanner(AdmobBannerpos);
    }
}

void AdsHandler::HideBanner() {
    if (Switches().isAdmobEnable) {
        Log::Info("Tobren Hide Max Banner");
        if (MaxAdsManagerWrapper* mediation = Mediation()) mediation->HideBanner();
    } else {
        Log::Info("Tobren Hide Admob Banner");
        if (AdsManagerWrapper* direct = Direct()) direct->HideBanner();
    }
}

void AdsHandler::ShowBannerAdmob(int position) {
    if (AdsManagerWrapper* direct = Direct()) direct->ShowBanner(position);
}

void AdsHandler::HideBannerAdmob() {
    if (AdsManagerWrapper* direct = Direct()) direct->HideBanner();
}

bool AdsHandler::IsBannerAvailableAdmob() const {
    const AdsManagerWrapper* direct = Direct();
    return direct != nullptr && direct->isBannerAvailable();
}

// --- pacing and flags ---------------------------------------------------------------------------

void AdsHandler::setTime1ForAds() { Time1ForAds = GetWorld().GetTime().UtcNow(); }

// Tests and consumes in one call, so ask only when an ad would really follow. With the stamp at
// 100 s, a call at 112 s returns false and leaves it; a call at 116 s returns true and moves it to
// 116 s, so the next success comes after 131 s.
bool AdsHandler::isDealayCompleteForAds() {
    const double elapsed = std::chrono::duration<double>(GetWorld().GetTime().UtcNow() - Time1ForAds).count();
    const bool complete = elapsed > kPacingSeconds;  // exactly 15 s is not enough
    if (complete) setTime1ForAds();
    return complete;
}

void AdsHandler::StartAdCoroutine() {
    // An older wait must not lower the flag early: started at 0 s and restarted at 3 s, the flag
    // falls at 8 s, not at 5 s.
    if (adsboolReset) StopRoutine(adsboolReset);
    adsboolReset = StartRoutine(Wfs());
}

Routine AdsHandler::Wfs() {
    co_await WaitRealSeconds(kFlagResetRealSeconds);
    // Cleared before the routine ends, so StartAdCoroutine does not try to stop one that has
    // already finished.
    adsboolReset = {};
    IsAdshowing = false;
}

// --- background and notice --------------------------------------------------------------------

void AdsHandler::ShowAdBackground() {
    // The newest call gets its full second: called at 0 s and again at 0.6 s, the background goes
    // down at 1.6 s.
    if (adCoroutine) StopRoutine(adCoroutine);
    adCoroutine = StartRoutine(ShowAdBgCoroutine());
}

Routine AdsHandler::ShowAdBgCoroutine() {
    if (!AdBg) {
        Log::Warning("AdBg is not assigned!");
        co_return;
    }
    AdBg->SetActive(true);
    co_await WaitRealSeconds(kBackgroundRealSeconds);
    HideAdBackground();
}

void AdsHandler::HideAdBackground() {
    if (AdBg) AdBg->SetActive(false);
}

void AdsHandler::NoAdsOff() {
    if (NoAds) NoAds->SetActive(false);
}

}  // namespace dp::game
