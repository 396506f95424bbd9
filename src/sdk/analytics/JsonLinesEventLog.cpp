#include "sdk/analytics/JsonLinesEventLog.h"

namespace dp::sdk {

JsonLinesEventLog::CreateResult JsonLinesEventLog::Create(EventLogOptions options) {
    if (options.fileName.empty()) return {nullptr, "event log: no file name"};
    auto opened = EventFile::Open(options.dataDirectory / options.fileName);
    if (!opened.file) return {nullptr, "event log: " + opened.error};
    return {std::unique_ptr<JsonLinesEventLog>(new JsonLinesEventLog(std::move(options), std::move(opened.file))),
            {}};
}

JsonLinesEventLog::JsonLinesEventLog(EventLogOptions options, std::unique_ptr<EventFile> file)
    : options_(std::move(options)), file_(std::move(file)) {
    if (options_.collectorUrl.empty()) return;
    EventUploadOptions upload = options_.upload;
    upload.collectorUrl = options_.collectorUrl;
    if (!upload.log) upload.log = options_.log;
    uploader_ = std::make_unique<EventUploader>(file_->Path(), std::move(upload));
}

JsonLinesEventLog::~JsonLinesEventLog() = default;

bool JsonLinesEventLog::Append(const EventRecord& record) {
    const auto now = options_.clock ? options_.clock() : std::chrono::system_clock::now();
    std::string error;
    if (!file_->AppendLine(FormatEventLine(record, now), &error)) {
        if (options_.log) options_.log(error);
        return false;
    }
    if (uploader_) uploader_->Notify();
    return true;
}

bool JsonLinesEventLog::WaitUntilUploaded(std::chrono::milliseconds limit) {
    if (!uploader_) return true;
    return uploader_->WaitUntilSent(file_->Size(), limit);
}

}  // namespace dp::sdk
