/*
 * Queues completions in arrival order and runs them only when the test calls CompleteRequest or
 * CompleteLaunch. One mutex guards the queues, the counters and the launch history. Launches are
 * recorded without checking their info against the ids handed out.
 */
#include "sdk/review/ScriptedReviewSdk.h"

#include <utility>

namespace dp::sdk {

void ScriptedReviewSdk::RequestReviewFlow(ReviewRequestCompletion completion) {
    std::lock_guard lock(mutex_);
    ++requests_;
    pendingRequests_.push_back(std::move(completion));
}

void ScriptedReviewSdk::LaunchReviewFlow(const ReviewInfo& info, ReviewLaunchCompletion completion) {
    std::lock_guard lock(mutex_);
    launches_.push_back(info);
    pendingLaunches_.push_back(std::move(completion));
}

int ScriptedReviewSdk::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<ReviewInfo> ScriptedReviewSdk::Launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

bool ScriptedReviewSdk::CompleteRequest(ReviewErrorCode error) {
    ReviewRequestCompletion completion;
    std::optional<ReviewInfo> info;
    {
        std::lock_guard lock(mutex_);
        if (pendingRequests_.empty()) return false;
        completion = std::move(pendingRequests_.front());
        pendingRequests_.pop_front();
        // Only a success uses up an id: after one failed request the next success still gets 1.
        if (error == ReviewErrorCode::NoError) info = ReviewInfo{++lastInfoId_};
    }
    // Runs after the lock is released, so a completion can launch with its new info without
    // deadlocking on mutex_.
    if (completion) completion(info, error);
    return true;
}

bool ScriptedReviewSdk::CompleteLaunch(ReviewErrorCode error) {
    ReviewLaunchCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (pendingLaunches_.empty()) return false;
        completion = std::move(pendingLaunches_.front());
        pendingLaunches_.pop_front();
    }
    if (completion) completion(error);
    return true;
}

}  // namespace dp::sdk
