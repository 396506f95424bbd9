/*
 * Hands out one-use review infos and turns a launch into a single rating sheet kept in sheet_. A
 * request stores its id in issued_, a launch spends that id, and Submit or Dismiss closes the
 * sheet and reports NoError. Completions pass through Deliver, which posts them to the dispatcher
 * or parks them in pending_ until Update runs.
 */
#include "sdk/review/LocalReviewSdk.h"

#include <utility>

namespace dp::sdk {

LocalReviewSdk::LocalReviewSdk(LocalReviewSettings settings, ReviewDispatcher dispatcher)
    : settings_(std::move(settings)), dispatcher_(std::move(dispatcher)) {}

LocalReviewSdk::~LocalReviewSdk() { *alive_ = false; }

void LocalReviewSdk::Deliver(std::function<void()> task) {
    if (!dispatcher_) {
        pending_.push_back(std::move(task));
        return;
    }
    // A task still queued on the host when this service is gone must not run.
    dispatcher_([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
        // The lock fails once the members are destroyed, and the flag already reads false from the
        // start of the destructor.
        if (auto flag = alive.lock(); flag && *flag) task();
    });
}

void LocalReviewSdk::RequestReviewFlow(ReviewRequestCompletion completion) {
    if (!settings_.storeAvailable) {
        Deliver([completion] {
            if (completion) completion(std::nullopt, ReviewErrorCode::StoreNotFound);
        });
        return;
    }
    // Ids start at 1, so a default ReviewInfo with id 0 is never accepted.
    const ReviewInfo info{++lastInfoId_};
    issued_.insert(info.id);
    Deliver([completion, info] {
        if (completion) completion(info, ReviewErrorCode::NoError);
    });
}

void LocalReviewSdk::LaunchReviewFlow(const ReviewInfo& info, ReviewLaunchCompletion completion) {
    // Erasing both checks and spends the id, so an info launched while another sheet is up is used
    // up too.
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

void LocalReviewSdk::Update() {
    // Tasks queued by a running completion land in the emptied pending_ and wait for the next
    // Update, so the loop never walks a growing vector.
    std::vector<std::function<void()>> batch;
    batch.swap(pending_);
    for (auto& task : batch) task();
}

std::optional<ReviewSheetView> LocalReviewSdk::VisibleSheet() const { return sheet_; }

bool LocalReviewSdk::SelectStars(int stars) {
    if (!sheet_ || stars < 1 || stars > 5) return false;
    sheet_->selectedStars = stars;
    return true;
}

bool LocalReviewSdk::Submit() {
    if (!sheet_ || sheet_->selectedStars == 0) return false;
    // The rating is copied first because Dismiss clears the sheet.
    lastRating_ = sheet_->selectedStars;
    return Dismiss();
}

bool LocalReviewSdk::Dismiss() {
    if (!sheet_) return false;
    sheet_.reset();
    auto completion = std::move(onSheetClosed_);
    onSheetClosed_ = nullptr;
    Deliver([completion] {
        if (completion) completion(ReviewErrorCode::NoError);
    });
    return true;
}

}  // namespace dp::sdk
