/*
 * Writes named events to a JSON-lines log while a collection switch is on, and answers dependency
 * checks from a worker thread. The switch is atomic, so it can be flipped while other threads log.
 * Check tasks use the object itself, so the destructor drains the worker before any member goes
 * away.
 */
#include "sdk/analytics/LocalPlatformAnalytics.h"

#include <unistd.h>

namespace dp::sdk {

Result<std::unique_ptr<LocalPlatformAnalytics>> LocalPlatformAnalytics::Create(LocalPlatformAnalyticsOptions options) {
    EventLogOptions logOptions;
    logOptions.dataDirectory = options.dataDirectory;
    logOptions.fileName = kFileName;
    logOptions.collectorUrl = options.collectorUrl;
    logOptions.upload = options.upload;
    if (!options.apiKey.empty()) logOptions.upload.headers.emplace_back("X-Api-Key", options.apiKey);
    logOptions.clock = options.clock;
    logOptions.log = options.log;
    auto created = JsonLinesEventLog::Create(std::move(logOptions));
    if (!created) return Failure{"analytics2: " + created.error()};
    // The log options above took copies, so the options can be moved into the object here.
    return std::unique_ptr<LocalPlatformAnalytics>(new LocalPlatformAnalytics(std::move(options), std::move(*created)));
}

// The switch reads options_, not the parameter, which has been moved from by then; this relies on
// options_ being declared first.
LocalPlatformAnalytics::LocalPlatformAnalytics(LocalPlatformAnalyticsOptions options,
                                               std::unique_ptr<JsonLinesEventLog> log)
    : options_(std::move(options)), log_(std::move(log)), collectionEnabled_(options_.collectionEnabledAtStart) {}

LocalPlatformAnalytics::~LocalPlatformAnalytics() {
    // A check asked for is answered, also when the service goes right after.
    worker_.WaitIdle();
    worker_.Stop();
}

void LocalPlatformAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> onMainThread) {
    worker_.Post([this, onMainThread = std::move(onMainThread)] {
        const DependencyStatus status = CheckDependencies();
        if (!onMainThread) return;
        if (options_.dispatcher) {
            // The dispatched task captures the callback and status but not this, so it may run
            // after the service is destroyed.
            options_.dispatcher([onMainThread, status] { onMainThread(status); });
        } else {
            onMainThread(status);
        }
    });
}

DependencyStatus LocalPlatformAnalytics::CheckDependencies() const {
    // A forced answer wins before the file system is touched.
    if (options_.forcedDependencyStatus) return *options_.forcedDependencyStatus;
    std::error_code ec;
    // With the error code overload a failed lookup also yields false, so it counts as missing
    // rather than throwing.
    if (!std::filesystem::is_directory(options_.dataDirectory, ec)) return DependencyStatus::UnavailableMissing;
    if (::access(options_.dataDirectory.c_str(), W_OK) != 0) return DependencyStatus::UnavailablePermission;
    return DependencyStatus::Available;
}

void LocalPlatformAnalytics::SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_.store(enabled); }

void LocalPlatformAnalytics::LogEvent(const std::string& name, std::vector<EventParameter> parameters) {
    if (!collectionEnabled_.load()) return;
    log_->Append({kService, "event", name, std::move(parameters), std::nullopt});
}

// Unlike LogEvent this ignores the collection switch, so the marker is written even while
// collection is off.
void LocalPlatformAnalytics::ResetAnalyticsData() {
    // Marks the point from which a collector starts a fresh history for this install.
    log_->Append({kService, "reset", "reset_analytics_data", {}, std::nullopt});
}

}  // namespace dp::sdk
