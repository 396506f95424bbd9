/*
 * Turns the game's analytics calls into event records and appends them to one JSON-lines log.
 * Create opens that log before it builds the object, so an instance has a usable log from the
 * start. Initialize only sets a flag for the two state queries; the event methods don't consult
 * it, so events sent before Initialize are logged as well.
 */
#include "sdk/analytics/LocalAnalytics.h"

#include "sdk/analytics/AnalyticsEvents.h"

namespace dp::sdk {

Result<std::unique_ptr<LocalAnalytics>> LocalAnalytics::Create(LocalAnalyticsOptions options) {
    EventLogOptions logOptions;
    logOptions.dataDirectory = options.dataDirectory;
    logOptions.fileName = kFileName;
    logOptions.collectorUrl = options.collectorUrl;
    logOptions.upload = options.upload;
    // An empty id or key adds no header at all. Headers go onto a copy of the caller's upload
    // options, behind those already there.
    if (!options.gameId.empty()) logOptions.upload.headers.emplace_back("X-Game-Id", options.gameId);
    if (!options.gameKey.empty()) logOptions.upload.headers.emplace_back("X-Game-Key", options.gameKey);
    logOptions.clock = options.clock;
    logOptions.log = options.log;
    auto created = JsonLinesEventLog::Create(std::move(logOptions));
    if (!created) return Failure{"analytics: " + created.error()};
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<LocalAnalytics>(new LocalAnalytics(std::move(*created)));
}

// The file is open once Create has returned, so there is nothing left to wait for.
void LocalAnalytics::Initialize() { initialized_.store(true); }

bool LocalAnalytics::IsInitialized() const { return initialized_.load(); }

bool LocalAnalytics::HasFinishedInitializing() const { return initialized_.load(); }

void LocalAnalytics::NewCustomEvent(const std::string& name) { log_->Append(MakeCustomEvent(name, {})); }

void LocalAnalytics::NewCustomEvent(const std::string& name, const StringFields& fields) {
    log_->Append(MakeCustomEvent(name, fields));
}

void LocalAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& environment,
                                         const std::string& stage) {
    log_->Append(MakeProgressionEvent(status, environment, stage));
}

void LocalAnalytics::TrackAdEvent(AdType type, const std::string& provider, const std::string& adUnit,
                                  double revenue) {
    log_->Append(MakeAdTrackingEvent(type, provider, adUnit, revenue));
}

}  // namespace dp::sdk
