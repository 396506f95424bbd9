#pragma once
// The second analytics service as the game runs it: events go to "analytics2-events.jsonl"
// in the data directory (and to a collector when one is set). The dependency check runs on
// the service's worker, one at a time, and checks that the data directory is usable; a host
// can force an answer to rehearse a broken platform.

#include <atomic>
#include <memory>
#include <optional>

#include "base/Result.h"
#include "sdk/analytics/JsonLinesEventLog.h"
#include "sdk/analytics/PlatformAnalytics.h"
#include "sdk/host/WorkQueue.h"

namespace dp::sdk {

struct LocalPlatformAnalyticsOptions {
    std::filesystem::path dataDirectory;
    std::string apiKey;  // secret; sent to the collector as "X-Api-Key"
    std::string collectorUrl;
    EventUploadOptions upload;
    MainThreadDispatcher dispatcher;  // empty: the answer arrives on the worker
    std::optional<DependencyStatus> forcedDependencyStatus;
    bool collectionEnabledAtStart = true;
    std::function<std::chrono::system_clock::time_point()> clock;
    SdkLogFunction log;
};

class LocalPlatformAnalytics final : public PlatformAnalytics {
public:
    static constexpr const char* kFileName = "analytics2-events.jsonl";
    static constexpr const char* kService = "analytics2";

    static Result<std::unique_ptr<LocalPlatformAnalytics>> Create(LocalPlatformAnalyticsOptions options);
    ~LocalPlatformAnalytics() override;

    using PlatformAnalytics::LogEvent;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onMainThread) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, std::vector<EventParameter> parameters) override;
    void ResetAnalyticsData() override;

    bool CollectionEnabled() const { return collectionEnabled_.load(); }
    bool WaitUntilUploaded(std::chrono::milliseconds limit) { return log_->WaitUntilUploaded(limit); }

private:
    LocalPlatformAnalytics(LocalPlatformAnalyticsOptions options, std::unique_ptr<JsonLinesEventLog> log);
    DependencyStatus CheckDependencies() const;

    LocalPlatformAnalyticsOptions options_;
    std::unique_ptr<JsonLinesEventLog> log_;
    std::atomic<bool> collectionEnabled_;
    WorkQueue worker_;  // last: stopped first, before anything its tasks touch
};

}  // namespace dp::sdk
