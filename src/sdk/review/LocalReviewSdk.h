#pragma once
// The review service as the game runs it here: a launched flow shows a rating sheet the
// game draws from VisibleSheet(); the player picks stars and submits, or dismisses it. The
// service records how often the sheet was shown and the last rating.
//
// Completions go through the host dispatcher or, without one, wait for Update(); never
// inside the call that caused them. Main thread only.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/host/MainThreadHandOff.h"
#include "sdk/review/ReviewSdk.h"

namespace dp::sdk {

struct LocalReviewSettings {
    bool storeAvailable = true;  // false: requests fail with StoreNotFound
    std::string title = "Enjoying Dolphin Park?";
    std::string body = "Tap a star to rate it on the store.";
};

struct ReviewSheetView {
    std::string title;
    std::string body;
    int selectedStars = 0;  // 0 until the player picks, then 1..5
};

class LocalReviewSdk final : public ReviewSdk {
public:
    explicit LocalReviewSdk(LocalReviewSettings settings = {}, MainThreadDispatcher dispatcher = {});
    ~LocalReviewSdk() override;
    LocalReviewSdk(const LocalReviewSdk&) = delete;
    LocalReviewSdk& operator=(const LocalReviewSdk&) = delete;

    void RequestReviewFlow(ReviewRequestCompletion completion) override;
    void LaunchReviewFlow(const ReviewInfo& info, ReviewLaunchCompletion completion) override;

    // Host side.
    void Update();
    std::optional<ReviewSheetView> VisibleSheet() const;
    bool SelectStars(int stars);  // 1..5; false when no sheet is up or out of range
    bool Submit();                // needs a selection; closes the sheet
    bool Dismiss();               // closes the sheet without a rating
    int TimesShown() const { return timesShown_; }
    std::optional<int> LastRating() const { return lastRating_; }

private:
    void Deliver(std::function<void()> task) { handOff_.Post(std::move(task)); }

    const LocalReviewSettings settings_;
    MainThreadHandOff handOff_;
    std::uint64_t lastInfoId_ = 0;
    std::set<std::uint64_t> issued_;  // infos handed out and not yet launched
    std::optional<ReviewSheetView> sheet_;
    ReviewLaunchCompletion onSheetClosed_;
    int timesShown_ = 0;
    std::optional<int> lastRating_;
};

}  // namespace dp::sdk
