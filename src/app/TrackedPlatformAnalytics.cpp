/*
 * Forwards analytics calls to the wrapped service unchanged, except that a dependency check first
 * raises the tracker's count and is guaranteed a callback.
 */
#include "app/TrackedPlatformAnalytics.h"

namespace dp::app {

TrackedPlatformAnalytics::TrackedPlatformAnalytics(std::shared_ptr<sdk::PlatformAnalytics> inner,
                                                   std::shared_ptr<SdkWorkTracker> tracker)
    : inner_(std::move(inner)), tracker_(std::move(tracker)) {}

void TrackedPlatformAnalytics::CheckAndFixDependencies(std::function<void(sdk::DependencyStatus)> onMainThread) {
    tracker_->Begin();
    // Without a callback the service would post nothing and the count would never end.
    if (!onMainThread) onMainThread = [](sdk::DependencyStatus) {};
    // Begin has to come before this call, so that the count is already up if the answer is posted
    // at once. The other methods take no callback and are not counted.
    inner_->CheckAndFixDependencies(std::move(onMainThread));
}

void TrackedPlatformAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    inner_->SetAnalyticsCollectionEnabled(enabled);
}

void TrackedPlatformAnalytics::LogEvent(const std::string& name, std::vector<sdk::EventParameter> parameters) {
    inner_->LogEvent(name, std::move(parameters));
}

void TrackedPlatformAnalytics::ResetAnalyticsData() { inner_->ResetAnalyticsData(); }

}  // namespace dp::app
