/*
 * Turns event records into lines of a local file and, when a collector is configured, has them
 * uploaded from there. Append formats a record, prefixes an id derived from the file offset,
 * writes the line, then wakes the uploader. The uploader reads the file itself, so no event is
 * handed over in memory.
 */
#include "sdk/analytics/JsonLinesEventLog.h"

#include <cstdio>
#include <string_view>

namespace dp::sdk {

Result<std::unique_ptr<JsonLinesEventLog>> JsonLinesEventLog::Create(EventLogOptions options) {
    if (options.fileName.empty()) return Failure{"event log: no file name"};
    auto opened = EventFile::Open(options.dataDirectory / options.fileName);
    if (!opened) return Failure{"event log: " + opened.error()};
    return std::unique_ptr<JsonLinesEventLog>(new JsonLinesEventLog(std::move(options), std::move(*opened)));
}

JsonLinesEventLog::JsonLinesEventLog(EventLogOptions options, std::unique_ptr<EventFile> file)
    : options_(std::move(options)), file_(std::move(file)) {
    // uploader_ stays null here, which Append and WaitUntilUploaded take as file-only mode.
    if (options_.collectorUrl.empty()) return;
    EventUploadOptions upload = options_.upload;
    upload.collectorUrl = options_.collectorUrl;
    if (!upload.log) upload.log = options_.log;
    uploader_ = std::make_unique<EventUploader>(file_->Path(), std::move(upload));
}

JsonLinesEventLog::~JsonLinesEventLog() = default;

namespace {

std::string EventId(std::uint64_t offset, std::string_view line) {
    // FNV-1a over where the line starts and what it says: the same for a line sent twice,
    // different for any two events of a file, and the same again when a run is repeated.
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    mix(std::to_string(offset));
    // Separates the two inputs: without it, offset 1 with "23" would hash like offset 12 with "3".
    mix("\n");
    mix(line);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

bool JsonLinesEventLog::Append(const EventRecord& record) {
    // Taken before the lock, so with several threads the times in the file may run slightly out of
    // order.
    const auto now = options_.clock ? options_.clock() : std::chrono::system_clock::now();
    const std::string body = FormatEventLine(record, now);
    Result<> appended;
    {
        // Reading the size and appending must be one step, or two threads could hash the same
        // offset.
        std::lock_guard lock(appendMutex_);
        // substr(1) drops the body's opening brace, which the id prefix already supplies.
        const std::string line = "{\"id\":\"" + EventId(file_->Size(), body) + "\"," + body.substr(1);
        appended = file_->AppendLine(line);
    }
    if (!appended) {
        if (options_.log) options_.log(SdkLogLevel::Warning, appended.error());
        return false;
    }
    if (uploader_) uploader_->Notify();
    return true;
}

bool JsonLinesEventLog::WaitUntilUploaded(std::chrono::milliseconds limit) {
    if (!uploader_) return true;
    // The size is read once, so events appended during the wait do not prolong it.
    return uploader_->WaitUntilSent(file_->Size(), limit);
}

}  // namespace dp::sdk
