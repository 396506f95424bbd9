#include "game/menus/RateUsScript.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdsHandler.h"
#include "game/analytics/SdkServices.h"
#include "sdk/review/ReviewSdk.h"

namespace dp::game {

void RateUsScript::LightStars(int upTo) {
    const int last = std::min(upTo, static_cast<int>(star.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (SceneObject* s = star[static_cast<std::size_t>(i)].Get()) s->SetActive(true);
}

void RateUsScript::FillStar(int no) {
    LightStars(no);
    RateUsNativePanel();
}

void RateUsScript::CloseRateUs(int stars) {
    LightStars(stars);
    NoThanks();
}

void RateUsScript::NoThanks() {
    // Closing by hand while a star's close is still due closes once: one rectangle.
    if (closeAfterReview_) StopRoutine(closeAfterReview_);
    closeAfterReview_ = {};
    closePending_ = false;
    if (SceneObject* panel = rateUs.Get()) panel->SetActive(false);
    if (AdsHandler::Instance) AdsHandler::Instance->ShowRect();
}

void RateUsScript::RateUsNativePanel() {
    // One review request per closing panel: a second star pressed in the moment before it
    // closes must not open the store's sheet twice.
    if (closePending_) return;
    if (sdk::ReviewSdk* review = FindSdkService<sdk::ReviewSdk>(GetWorld(), "RateUsScript")) {
        // The completion may come after this panel and its scene are gone: it holds only the
        // service, which the world owns for the whole run.
        review->RequestReviewFlow([review](std::optional<sdk::ReviewInfo> info, sdk::ReviewErrorCode error) {
            if (error == sdk::ReviewErrorCode::NoError && info) {
                review->LaunchReviewFlow(*info, [](sdk::ReviewErrorCode) {});
            } else {
                Log::Error(std::string(sdk::ReviewErrorCodeName(error)));
            }
        });
    }
    closePending_ = true;
    closeAfterReview_ = StartRoutine(CloseAfterReviewRequest());
}

Routine RateUsScript::CloseAfterReviewRequest() {
    co_await WaitRealSeconds(kCloseDelaySeconds);
    closeAfterReview_ = {};
    NoThanks();
}

void RateUsScript::OnDisable() {
    closePending_ = false;
    closeAfterReview_ = {};
}

}  // namespace dp::game
