#include "sdk/analytics/EventUploader.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sdk/net/HttpDeadline.h"

namespace dp::sdk {

EventUploader::EventUploader(std::filesystem::path eventFile, EventUploadOptions options)
    : eventFile_(std::move(eventFile)), options_(std::move(options)) {
    offsetFile_ = eventFile_;
    offsetFile_ += ".sent";
    const std::string& url = options_.collectorUrl;
    const std::size_t schemeEnd = url.find("://");
    const std::size_t pathStart =
        schemeEnd == std::string::npos ? std::string::npos : url.find_first_of("/?", schemeEnd + 3);
    schemeHostPort_ = pathStart == std::string::npos ? url : url.substr(0, pathStart);
    path_ = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (path_.front() == '?') path_.insert(path_.begin(), '/');
    sentOffset_ = LoadOffset();
    thread_ = std::thread([this] { Run(); });
}

EventUploader::~EventUploader() {
    abort_.store(true);   // ends a request in flight within HttpDeadline::kAbortPoll
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void EventUploader::Notify() {
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
    }
    wake_.notify_one();
}

bool EventUploader::WaitUntilSent(std::uint64_t endOffset, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return sent_.wait_for(lock, limit, [&] { return sentOffset_ >= endOffset; });
}

std::uint64_t EventUploader::SentOffset() const {
    std::lock_guard lock(mutex_);
    return sentOffset_;
}

void EventUploader::Run() {
    bool failing = false;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        dirty_ = false;
        const std::uint64_t offset = sentOffset_;
        lock.unlock();
        Batch batch = ReadBatch(offset);
        std::string error;
        const bool accepted = batch.bytes > 0 && (batch.body.empty() || Post(batch.body, &error));
        if (accepted) {
            SaveOffset(offset + batch.bytes);
            if (failing && options_.log) options_.log("event upload to the collector works again");
            failing = false;
        } else if (batch.bytes > 0 && !failing) {
            // Once per outage, not once per retry.
            if (options_.log) options_.log("event upload failed, will retry: " + error);
            failing = true;
        }
        lock.lock();
        if (accepted) {
            sentOffset_ = offset + batch.bytes;
            sent_.notify_all();
            continue;
        }
        if (batch.bytes == 0) {
            wake_.wait(lock, [this] { return stopping_ || dirty_; });
        } else {
            wake_.wait_for(lock, options_.retryInterval, [this] { return stopping_; });
        }
    }
}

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
        if (!nlohmann::json::accept(line)) continue;  // a line spoiled by a crash
        batch.body += line;
        batch.body += '\n';
        ++events;
    }
    return batch;
}

bool EventUploader::Post(const std::string& body, std::string* error) const {
    httplib::Client client(schemeHostPort_);
    if (!client.is_valid()) {
        *error = "collector URL is not valid";
        return false;
    }
    client.set_connection_timeout(options_.requestTimeout);
    client.set_read_timeout(options_.requestTimeout);
    client.set_write_timeout(options_.requestTimeout);
    client.enable_server_certificate_verification(true);
    httplib::Headers headers;
    for (const auto& [name, value] : options_.headers) headers.emplace(name, value);
    std::optional<HttpDeadline> watch(std::in_place, client, std::chrono::steady_clock::now() + options_.requestTimeout,
                                      &abort_);
    auto result = client.Post(path_, headers, body, "application/x-ndjson");
    const bool expired = watch->Expired();
    watch.reset();
    if (expired) {
        *error = "no answer within " + std::to_string(options_.requestTimeout.count()) + " ms";
        return false;
    }
    if (!result) {
        *error = httplib::to_string(result.error());
        return false;
    }
    if (result->status < 200 || result->status >= 300) {
        *error = "collector answered HTTP " + std::to_string(result->status);
        return false;
    }
    return true;
}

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
        options_.log(offsetFile_.filename().string() + " " + why + "; set aside as " + aside.filename().string() +
                     ", sending the events again");
    }
    return 0;
}

bool EventUploader::StartsLine(std::uint64_t offset) const {
    std::ifstream in(eventFile_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset - 1));
    char before = 0;
    return in.get(before) && before == '\n';
}

}  // namespace dp::sdk
