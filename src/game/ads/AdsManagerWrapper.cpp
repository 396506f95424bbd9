/*
 * Passes each request to one of six direct-network units, and does nothing or answers false when
 * that unit is not wired. It adds two things of its own: a banner size worked out on creation, and
 * the AdShown mark it raises on the facade.
 */
#include "game/ads/AdsManagerWrapper.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void AdsManagerWrapper::OnCreate() {
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    Instance = this;
    // Without an Input system the 1280-wide default size stays in force.
    if (const Input* input = GetWorld().GetSystem<Input>())
        adaptiveSize = sdk::DirectAdSize::AnchoredAdaptive(sdk::DirectAdOrientation::Landscape, input->ScreenWidth());
}

void AdsManagerWrapper::ShowInterstitial() {
    if (_inter) _inter->ShowAd();
}

bool AdsManagerWrapper::IsInterstitialAvailable() const { return _inter && _inter->IsAdAvailable(); }

void AdsManagerWrapper::ShowRewardedVideo(std::function<void()> reward) {
    if (_rewarded) _rewarded->ShowAd(std::move(reward));
}

void AdsManagerWrapper::ShowRewardedInter(std::function<void()> reward) {
    if (rewardedInterstitial) rewardedInterstitial->ShowAd(std::move(reward));
}

bool AdsManagerWrapper::IsRewardedInterAvailable() const {
    return rewardedInterstitial && rewardedInterstitial->IsAdAvailable();
}

bool AdsManagerWrapper::IsRewardedVideoAvailable() const { return _rewarded && _rewarded->IsAdAvailable(); }

void AdsManagerWrapper::ShowBanner(int position) {
    if (!_banner) return;
    // The registered instance's size is preferred, because a duplicate returns from OnCreate
    // before measuring the screen.
    const sdk::DirectAdSize size = Instance ? Instance->adaptiveSize : adaptiveSize;
    _banner->ShowAd(position, size);
}

void AdsManagerWrapper::HideBanner() {
    if (_banner) _banner->HideAd();
}

void AdsManagerWrapper::ShowRectBanner(int position) {
    if (_rectBanner) _rectBanner->ShowAd(position, sdk::DirectAdSize::MediumRectangle());
}

void AdsManagerWrapper::HideRectBanner() {
    if (_rectBanner) _rectBanner->HideAd();
}

bool AdsManagerWrapper::isBannerAvailable() const { return _banner && _banner->IsAdAvailable(); }

void AdsManagerWrapper::ShowAppOpen() {
    if (_appOpen) _appOpen->ShowAd();
    // Makes the facade's next return from the background pass without an app-open, so this ad is
    // not followed by another one.
    if (AdsHandler::Instance) AdsHandler::Instance->AdShown = true;
}

}  // namespace dp::game
