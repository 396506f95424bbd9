/*
 * Turns ad-revenue reports into event records and appends them to a JSON-lines log, which Create
 * must open before an instance can exist.
 */
#include "sdk/attribution/LocalAttribution.h"

namespace dp::sdk {

Result<std::unique_ptr<LocalAttribution>> LocalAttribution::Create(LocalAttributionOptions options) {
    EventLogOptions logOptions;
    logOptions.dataDirectory = options.dataDirectory;
    logOptions.fileName = kFileName;
    logOptions.collectorUrl = options.collectorUrl;
    logOptions.upload = options.upload;
    // Without a token the header is left out, not sent empty.
    if (!options.appToken.empty()) logOptions.upload.headers.emplace_back("X-App-Token", options.appToken);
    logOptions.clock = options.clock;
    logOptions.log = options.log;
    auto created = JsonLinesEventLog::Create(std::move(logOptions));
    // The prefix tells the caller which service's log failed to open.
    if (!created) return Failure{"attribution: " + created.error()};
    return std::unique_ptr<LocalAttribution>(new LocalAttribution(std::move(*created)));
}

void LocalAttribution::TrackAdRevenue(const AdRevenueReport& report) { log_->Append(MakeAdRevenueEvent(report)); }

}  // namespace dp::sdk
