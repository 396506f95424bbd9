#pragma once
// Where a local SDK stand-in puts its events: a JSON-lines file in the data directory and,
// when a collector URL is set, a background upload of that file. Shared by the analytics
// and attribution stand-ins. Append is safe from any thread. What it logs is trouble with
// the event trail (a line that could not be written for lack of space, an upload that failed,
// a damaged offset file, then that uploads work again), so every line is a warning.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"
#include "sdk/analytics/EventFile.h"
#include "sdk/analytics/EventRecord.h"
#include "sdk/analytics/EventUploader.h"

namespace dp::sdk {

struct EventLogOptions {
    std::filesystem::path dataDirectory;
    std::string fileName;     // e.g. "analytics-events.jsonl"
    std::string collectorUrl; // empty: file only
    EventUploadOptions upload;  // its collectorUrl is filled from the field above
    std::function<std::chrono::system_clock::time_point()> clock;  // empty: system clock
    SdkLogFunction log;
};

class JsonLinesEventLog {
public:
    static Result<std::unique_ptr<JsonLinesEventLog>> Create(EventLogOptions options);
    ~JsonLinesEventLog();

    // Stamps the record with the current UTC time and an "id" (first key; a collector drops a
    // line whose id it has seen, as a batch is sent again after a kill between the answer and
    // the kept offset) and appends it. False when the disk refused.
    bool Append(const EventRecord& record);
    // True once every event appended so far has reached the collector (at once without one).
    bool WaitUntilUploaded(std::chrono::milliseconds limit);
    std::filesystem::path FilePath() const { return file_->Path(); }

private:
    JsonLinesEventLog(EventLogOptions options, std::unique_ptr<EventFile> file);

    EventLogOptions options_;
    std::mutex appendMutex_;   // the id depends on where the line lands
    std::unique_ptr<EventFile> file_;
    std::unique_ptr<EventUploader> uploader_;
};

}  // namespace dp::sdk
