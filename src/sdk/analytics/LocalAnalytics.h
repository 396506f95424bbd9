#pragma once
// The first analytics service as the game runs it: events go to "analytics-events.jsonl" in
// the data directory and, when a collector is set, are posted to it in the background.
// The game key authenticates uploads only; it is never written to the file or the log.

#include <atomic>
#include <memory>

#include "base/Result.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/JsonLinesEventLog.h"

namespace dp::sdk {

struct LocalAnalyticsOptions {
    std::filesystem::path dataDirectory;
    std::string gameId;   // sent to the collector as "X-Game-Id"
    std::string gameKey;  // secret; sent to the collector as "X-Game-Key"
    std::string collectorUrl;
    EventUploadOptions upload;  // retry and batching; collector URL and headers are filled in
    std::function<std::chrono::system_clock::time_point()> clock;
    SdkLogFunction log;
};

class LocalAnalytics final : public Analytics {
public:
    static constexpr const char* kFileName = "analytics-events.jsonl";

    static Result<std::unique_ptr<LocalAnalytics>> Create(LocalAnalyticsOptions options);

    void Initialize() override;
    bool IsInitialized() const override;
    bool HasFinishedInitializing() const override;
    void NewCustomEvent(const std::string& name) override;
    void NewCustomEvent(const std::string& name, const StringFields& fields) override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& environment,
                             const std::string& stage) override;
    void TrackAdEvent(AdType type, const std::string& provider, const std::string& adUnit, double revenue) override;

    bool WaitUntilUploaded(std::chrono::milliseconds limit) { return log_->WaitUntilUploaded(limit); }

private:
    explicit LocalAnalytics(std::unique_ptr<JsonLinesEventLog> log) : log_(std::move(log)) {}

    std::unique_ptr<JsonLinesEventLog> log_;
    std::atomic<bool> initialized_{false};
};

}  // namespace dp::sdk
