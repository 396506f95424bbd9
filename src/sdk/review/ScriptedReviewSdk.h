#pragma once
// A review service driven by the test: requests and launches wait until the test
// completes them, on whichever thread it calls from.

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "sdk/review/ReviewSdk.h"

namespace dp::sdk {

class ScriptedReviewSdk final : public ReviewSdk {
public:
    void RequestReviewFlow(ReviewRequestCompletion completion) override;
    void LaunchReviewFlow(const ReviewInfo& info, ReviewLaunchCompletion completion) override;

    int RequestCount() const;
    std::vector<ReviewInfo> Launches() const;  // the infos launched, in order

    // Completes the oldest pending request: with a fresh info on NoError, without one
    // otherwise. False when none is pending.
    bool CompleteRequest(ReviewErrorCode error = ReviewErrorCode::NoError);
    bool CompleteLaunch(ReviewErrorCode error = ReviewErrorCode::NoError);

private:
    mutable std::mutex mutex_;
    std::deque<ReviewRequestCompletion> pendingRequests_;
    std::deque<ReviewLaunchCompletion> pendingLaunches_;
    std::vector<ReviewInfo> launches_;
    int requests_ = 0;
    std::uint64_t lastInfoId_ = 0;
};

}  // namespace dp::sdk
