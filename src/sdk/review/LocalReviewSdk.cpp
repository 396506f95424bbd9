/*
 * Plays the store's part in a review: a request issues a one-use id, and a launch spends that id
 * to open the sheet. Star picks change the open sheet, and both ways of closing it end in Dismiss,
 * which posts the completion kept since the launch. Outcomes leave through Deliver, so callers get
 * them later, not from inside their own call.
 */
#include "sdk/review/LocalReviewSdk.h"

#include <utility>

namespace dp::sdk {

LocalReviewSdk::LocalReviewSdk(LocalReviewSettings settings, MainThreadDispatcher dispatcher)
    : settings_(std::move(settings)), handOff_(std::move(dispatcher)) {}

// A completion still queued on the host when this service is gone does not run.
LocalReviewSdk::~LocalReviewSdk() = default;

void LocalReviewSdk::RequestReviewFlow(ReviewRequestCompletion completion) {
    if (!settings_.storeAvailable) {
        Deliver([completion] {
            if (completion) completion(std::nullopt, ReviewErrorCode::StoreNotFound);
        });
        return;
    }
    // Ids start at 1, so a default ReviewInfo with id 0 never matches an issued one.
    const ReviewInfo info{++lastInfoId_};
    issued_.insert(info.id);
    Deliver([completion, info] {
        if (completion) completion(info, ReviewErrorCode::NoError);
    });
}

void LocalReviewSdk::LaunchReviewFlow(const ReviewInfo& info, ReviewLaunchCompletion completion) {
    // The id is spent before the sheet check, so an info launched while another sheet is up cannot
    // be used again.
    if (issued_.erase(info.id) == 0) {
        Deliver([completion] {
            if (completion) completion(ReviewErrorCode::InvalidReviewInfo);
        });
        return;
    }
    if (sheet_) {
        // A store shows one sheet at a time and says nothing about the extra request.
        Deliver([completion] {
            if (completion) completion(ReviewErrorCode::NoError);
        });
        return;
    }
    sheet_ = ReviewSheetView{settings_.title, settings_.body, 0};
    onSheetClosed_ = std::move(completion);
    ++timesShown_;
}

void LocalReviewSdk::Update() { handOff_.DeliverPending(); }

std::optional<ReviewSheetView> LocalReviewSdk::VisibleSheet() const { return sheet_; }

bool LocalReviewSdk::SelectStars(int stars) {
    if (!sheet_ || stars < 1 || stars > 5) return false;
    sheet_->selectedStars = stars;
    return true;
}

bool LocalReviewSdk::Submit() {
    if (!sheet_ || sheet_->selectedStars == 0) return false;
    // Must be read before Dismiss, which destroys the sheet.
    lastRating_ = sheet_->selectedStars;
    return Dismiss();
}

bool LocalReviewSdk::Dismiss() {
    if (!sheet_) return false;
    sheet_.reset();
    auto completion = std::move(onSheetClosed_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onSheetClosed_ = nullptr;
    Deliver([completion] {
        if (completion) completion(ReviewErrorCode::NoError);
    });
    return true;
}

}  // namespace dp::sdk
