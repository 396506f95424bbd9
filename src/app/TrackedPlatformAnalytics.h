#pragma once
// The second analytics service as the app provides it: every call goes to the wrapped
// service, and the dependency check is counted with the work tracker until its answer has
// been posted to the main thread.

#include <memory>

#include "app/SdkWorkTracker.h"
#include "sdk/analytics/PlatformAnalytics.h"

namespace dp::app {

class TrackedPlatformAnalytics final : public sdk::PlatformAnalytics {
public:
    // `inner` must post its answers through `tracker`'s dispatcher.
    TrackedPlatformAnalytics(std::shared_ptr<sdk::PlatformAnalytics> inner, std::shared_ptr<SdkWorkTracker> tracker);

    using PlatformAnalytics::LogEvent;
    void CheckAndFixDependencies(std::function<void(sdk::DependencyStatus)> onMainThread) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, std::vector<sdk::EventParameter> parameters) override;
    void ResetAnalyticsData() override;

private:
    std::shared_ptr<sdk::PlatformAnalytics> inner_;
    std::shared_ptr<SdkWorkTracker> tracker_;
};

}  // namespace dp::app
