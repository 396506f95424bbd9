#pragma once
// The in-app review service: request a review flow, then launch it with the info the
// request returned. The service never tells whether the player rated: a launch completes
// when its sheet is gone. Completions arrive on the main thread.

#include "sdk/review/ReviewTypes.h"

namespace dp::sdk {

class ReviewSdk {
public:
    virtual ~ReviewSdk() = default;

    virtual void RequestReviewFlow(ReviewRequestCompletion completion) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, ReviewLaunchCompletion completion) = 0;
};

}  // namespace dp::sdk
