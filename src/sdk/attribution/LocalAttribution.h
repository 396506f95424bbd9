#pragma once
// Attribution as the game runs it: reports go to "attribution-events.jsonl" in the data
// directory and to a collector when one is set. The app token authenticates uploads only;
// it is never written to the file or the log.

#include <memory>

#include "base/Result.h"
#include "sdk/analytics/JsonLinesEventLog.h"
#include "sdk/attribution/Attribution.h"

namespace dp::sdk {

struct LocalAttributionOptions {
    std::filesystem::path dataDirectory;
    std::string appToken;  // secret; sent to the collector as "X-App-Token"
    std::string collectorUrl;
    EventUploadOptions upload;
    std::function<std::chrono::system_clock::time_point()> clock;
    SdkLogFunction log;
};

class LocalAttribution final : public Attribution {
public:
    static constexpr const char* kFileName = "attribution-events.jsonl";

    static Result<std::unique_ptr<LocalAttribution>> Create(LocalAttributionOptions options);

    void TrackAdRevenue(const AdRevenueReport& report) override;
    bool WaitUntilUploaded(std::chrono::milliseconds limit) { return log_->WaitUntilUploaded(limit); }

private:
    explicit LocalAttribution(std::unique_ptr<JsonLinesEventLog> log) : log_(std::move(log)) {}
    std::unique_ptr<JsonLinesEventLog> log_;
};

}  // namespace dp::sdk
