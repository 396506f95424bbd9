#include "sdk/analytics/EventUploader.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace dp::sdk {

EventUploader::EventUploader(std::filesystem::path eventFile, EventUploadOptions options)
    : eventFile_(std::move(eventFile)), options_(std::move(options)) {
    offsetFile_ = eventFile_;
    offsetFile_ += ".sent";
    http_ = options_.http ? options_.http : DefaultHttpClient();
    sentOffset_ = LoadOffset();
    Notify();  // what an earlier run left unsent goes at once
}

EventUploader::~EventUploader() {
    abort_.store(true);  // ends a request in flight within HttpClient::kAbortPoll
    worker_.Stop();      // and drops a retry still waiting
}

void EventUploader::Notify() {
    std::lock_guard lock(mutex_);
    dirty_ = true;
    // A retry already waiting is not brought forward: a collector that is down is asked
    // once per retry interval, however many events come.
    if (scheduled_) return;
    scheduled_ = worker_.Post([this] { Pump(); });
}

bool EventUploader::WaitUntilSent(std::uint64_t endOffset, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return sent_.wait_for(lock, limit, [&] { return sentOffset_ >= endOffset; });
}

std::uint64_t EventUploader::SentOffset() const {
    std::lock_guard lock(mutex_);
    return sentOffset_;
}

void EventUploader::Pump() {
    std::unique_lock lock(mutex_);
    for (;;) {
        dirty_ = false;
        const std::uint64_t offset = sentOffset_;
        lock.unlock();
        Batch batch = ReadBatch(offset);
        Result<> posted;
        if (batch.bytes > 0 && !batch.body.empty()) posted = Post(batch.body);
        const bool accepted = batch.bytes > 0 && posted;
        if (accepted) {
            SaveOffset(offset + batch.bytes);
            if (failing_ && options_.log) options_.log(SdkLogLevel::Warning, "event upload to the collector works again");
            failing_ = false;
        } else if (batch.bytes > 0 && !failing_) {
            // Once per outage, not once per retry.
            if (options_.log) options_.log(SdkLogLevel::Warning, "event upload failed, will retry: " + posted.error());
            failing_ = true;
        }
        lock.lock();
        if (accepted) {
            sentOffset_ = offset + batch.bytes;
            sent_.notify_all();
            continue;
        }
        if (batch.bytes > 0) {
            scheduled_ = worker_.PostAfter(options_.retryInterval, [this] { Pump(); });
            return;
        }
        if (!dirty_) {
            scheduled_ = false;  // nothing to send until the next Notify
            return;
        }
    }
}

// Reads from offset until the batch is full or the complete lines run out. Lines of 10 and 12
// characters give 24 bytes, as each newline counts. A file that cannot be opened gives an empty
// batch, which Run treats as nothing to send.
EventUploader::Batch EventUploader::ReadBatch(std::uint64_t offset) const {
    Batch batch;
    std::ifstream in(eventFile_, std::ios::binary);
    if (!in) return batch;
    in.seekg(static_cast<std::streamoff>(offset));
    std::string line;
    std::size_t events = 0;
    while (events < options_.maxBatchEvents && std::getline(in, line)) {
        if (in.eof()) break;  // no newline yet: the line is still being written
        batch.bytes += line.size() + 1;
        // Its bytes are already counted, so the offset passes over it, but it takes no place in
        // maxBatchEvents.
        if (!nlohmann::json::accept(line)) continue;  // a line spoiled by a crash
        batch.body += line;
        batch.body += '\n';
        ++events;
    }
    return batch;
}

Result<> EventUploader::Post(const std::string& body) const {
    HttpRequest request;
    request.url = options_.collectorUrl;
    request.headers = options_.headers;
    request.body = body;
    request.contentType = "application/x-ndjson";
    request.timeout = options_.requestTimeout;
    request.abort = &abort_;
    // The status is the answer; a body is read only to finish the exchange, and one that
    // runs on past this is a broken reply, retried like any other.
    request.maxBodyBytes = kMaxReplyBytes;
    const HttpResponse response = http_->Post(request);
    if (!response.Answered()) {
        if (response.failure == HttpFailure::InvalidUrl) return Failure{"collector URL is not valid"};
        if (response.failure == HttpFailure::TooLarge)
            return Failure{"collector's reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes"};
        return Failure{response.error};
    }
    if (response.status < 200 || response.status >= 300)
        return Failure{"collector answered HTTP " + std::to_string(response.status)};
    return {};
}

// Writes and syncs a temporary file, then renames it over the old one, so a crash leaves either
// the old offset or the new one. On failure the old file stays, and this run carries on from the
// offset in memory.
void EventUploader::SaveOffset(std::uint64_t offset) const {
    std::filesystem::path temp = offsetFile_;
    temp += ".tmp";
    const std::string text = std::to_string(offset) + "\n";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, offsetFile_, ec);
    } else {
        std::filesystem::remove(temp, ec);
    }
}

std::uint64_t EventUploader::LoadOffset() const {
    std::error_code ec;
    if (!std::filesystem::exists(offsetFile_, ec)) return 0;
    std::string why;
    std::uint64_t offset = 0;
    std::ifstream in(offsetFile_, std::ios::binary);
    char text[32] = {};
    in.read(text, sizeof text - 1);
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    std::size_t length = got;
    if (length > 0 && text[length - 1] == '\n') --length;
    auto [end, parseError] = std::from_chars(text, text + length, offset);
    const auto size = std::filesystem::file_size(eventFile_, ec);
    if (got == 0 || parseError != std::errc() || end != text + length) {
        why = "is not a byte offset";
    } else if (ec || offset > size) {
        // The event file was replaced (or is gone): send the new one whole.
        return 0;
    } else if (offset > 0 && !StartsLine(offset)) {
        why = "points into the middle of an event";
    }
    if (why.empty()) return offset;
    // Sending again from the start can only duplicate events, which the collector drops by
    // id; a wrong offset could skip some.
    std::filesystem::path aside = offsetFile_;
    aside += ".damaged";
    std::filesystem::rename(offsetFile_, aside, ec);
    if (options_.log) {
        options_.log(SdkLogLevel::Warning, offsetFile_.filename().string() + " " + why + "; set aside as " + aside.filename().string() +
                     ", sending the events again");
    }
    return 0;
}

// Looks at the byte before offset, so the caller must rule out 0, where offset - 1 would wrap
// around.
bool EventUploader::StartsLine(std::uint64_t offset) const {
    std::ifstream in(eventFile_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset - 1));
    char before = 0;
    return in.get(before) && before == '\n';
}

}  // namespace dp::sdk
