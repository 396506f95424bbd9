#pragma once
// Posts the lines of an event file to an HTTP collector in batches, on its own worker.
// What has been accepted is recorded as a byte offset in "<file>.sent" (replaced atomically
// after each accepted batch), so a collector that is down loses nothing: the events stay on
// disk and go when it is back, also after a restart. A crash between the collector's answer
// and the offset write can send that one batch twice; nothing is ever skipped.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "sdk/analytics/EventRecord.h"
#include "sdk/host/WorkQueue.h"
#include "sdk/net/HttpClient.h"

namespace dp::sdk {

struct EventUploadOptions {
    std::string collectorUrl;  // "http(s)://host[:port]/path"
    // Sent with every request; may hold a key, so never logged.
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds retryInterval{std::chrono::seconds(5)};
    // The whole request, connect to answer, whatever pace the collector keeps.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(5)};
    std::size_t maxBatchEvents = 200;
    SdkLogFunction log;
    std::shared_ptr<HttpClient> http;  // empty: DefaultHttpClient(), loaded on the first post
};

class EventUploader {
public:
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    EventUploader(std::filesystem::path eventFile, EventUploadOptions options);
    // Stops a request in flight within a few tens of milliseconds and joins; what was not
    // acknowledged goes next run, from the kept offset.
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    void Notify();  // new lines were appended
    // Blocks until everything before byte endOffset has been accepted or the time runs out.
    bool WaitUntilSent(std::uint64_t endOffset, std::chrono::milliseconds limit);
    std::uint64_t SentOffset() const;

private:
    struct Batch {
        std::string body;         // the valid lines, each ending in '\n'
        std::uint64_t bytes = 0;  // file bytes the batch covers, skipped damaged lines included
    };
    // Sends batch after batch until nothing is left, or one fails and a retry is due.
    void Pump();
    Batch ReadBatch(std::uint64_t offset) const;
    Result<> Post(const std::string& body) const;
    void SaveOffset(std::uint64_t offset) const;
    // A damaged offset file is set aside (renamed "<file>.sent.damaged") and logged.
    std::uint64_t LoadOffset() const;
    bool StartsLine(std::uint64_t offset) const;

    std::filesystem::path eventFile_;
    std::filesystem::path offsetFile_;
    EventUploadOptions options_;
    std::shared_ptr<HttpClient> http_;

    mutable std::mutex mutex_;
    std::condition_variable sent_;
    std::atomic<bool> abort_{false};
    bool dirty_ = false;      // lines came since the pump last looked
    bool scheduled_ = false;  // a pump is queued, running or waiting out a retry
    bool failing_ = false;    // the worker's alone
    std::uint64_t sentOffset_ = 0;
    WorkQueue worker_;  // last: stopped first, before anything its tasks touch
};

}  // namespace dp::sdk
