#pragma once
// The one entry point through which screens and gameplay ask for advertisements. Each
// request reads its switch in the remote record at the moment of the call and picks the
// source: the mediation manager first, the direct-network units as the fall-back (and for
// rewarded requests, optionally the direct rewarded interstitial before both). It also
// owns the app-open advertisement on return from the background with its 15-second pacing,
// the full-screen dim background shown as a full-screen ad starts, and the notice shown
// when no rewarded advertisement is available.
//
// Main thread only. The reward callback of ShowRewardedVideo runs only when the serving
// SDK reports an earned reward, on the main thread, in the serving source's next frame;
// a request nobody could serve never runs it and tells the caller nothing.
//
// Lives under the ads package root (AdsPackage.h), which survives scene loads; a second
// copy made by a reloaded scene removes its own object on creation.

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class AdsHandler : public Component {
public:
    using UtcTime = std::chrono::system_clock::time_point;

    static inline Ref<AdsHandler> Instance;  // set on creation
    // Pacing stamp: the facade's first frame, or the last paced app-open request on
    // return from the background. Shared by the whole program, kept across scenes.
    static inline UtcTime Time1ForAds{};

    bool AdShown = false;      // raised after a full-screen ad; the next return from the background only lowers it
    bool IsAdshowing = false;  // a full-screen ad was requested (or a native ad clicked); blocks the return app-open
    Ref<SceneObject> AdBg;     // full-screen background, up for one second of real time as a full-screen ad starts
    Ref<SceneObject> NoAds;    // notice shown for two seconds of game time when no rewarded ad is available

    // --- requests ------------------------------------------------------------------------
    void ShowInterstitial();
    void ShowRewardedVideo(std::function<void()> reward);
    void ShowAppOpen();
    void ShowSmartBanner();  // mediation banner at the top centre
    void ShowRect();         // mediation medium rectangle at the bottom left
    void HideRect();
    // `MaxBannerpos` is a mediation banner position, `AdmobBannerpos` a direct-network one;
    // both pass through unchanged. isAdmobEnable true selects the mediation banner.
    void ShowBanner(int MaxBannerpos, int AdmobBannerpos);
    void HideBanner();
    void ShowBannerAdmob(int position);  // direct-network banner
    void HideBannerAdmob();
    bool IsBannerAvailableAdmob() const;  // the direct banner has a view whose last load succeeded

    // --- pacing and flags ----------------------------------------------------------------
    void setTime1ForAds();         // Time1ForAds := now (UTC)
    bool isDealayCompleteForAds();  // more than 15.0 s since the stamp; moves the stamp when so
    void StartAdCoroutine();       // restarts Wfs
    Routine Wfs();                 // after 5 s of real time, lowers IsAdshowing

    // --- background and notice -----------------------------------------------------------
    void ShowAdBackground();  // restarts ShowAdBgCoroutine; called just before a full-screen ad shows
    Routine ShowAdBgCoroutine();
    void HideAdBackground();
    void NoAdsOff();

    std::string ComponentName() const override { return "AdsHandler"; }

protected:
    void OnCreate() override;
    void Start() override;
    void OnPauseChange(bool paused) override;
    void OnDestroy() override;

private:
    RoutineHandle adsboolReset;  // the running Wfs
    RoutineHandle adCoroutine;   // the running ShowAdBgCoroutine
};

}  // namespace dp::game
