#pragma once
// The HTTP client's time-outs bound each read and write, not the request: a server that
// trickles a byte just inside the read time-out keeps a request open for ever. A deadline
// watches one request from a side thread and shuts its socket down once the time is up or
// the owner is shutting down, so the blocked call returns at once with an error.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "sdk/net/HttpClient.h"

namespace dp::sdk {

class HttpDeadline {
public:
    HttpDeadline(httplib::Client& client, std::chrono::steady_clock::time_point deadline,
                 const std::atomic<bool>* abort = nullptr)
        : client_(client), deadline_(deadline), abort_(abort), thread_([this] { Watch(); }) {}
    ~HttpDeadline() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    HttpDeadline(const HttpDeadline&) = delete;
    HttpDeadline& operator=(const HttpDeadline&) = delete;

    // True once the deadline (not an abort) ended the request.
    bool Expired() const { return expired_.load(); }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            const auto now = std::chrono::steady_clock::now();
            const bool late = now >= deadline_;
            if (late || (abort_ != nullptr && abort_->load())) {
                if (late) expired_.store(true);
                // Again after each poll: a stop that lands while the client is still
                // connecting has no socket to shut yet.
                client_.stop();
                changed_.wait_for(lock, HttpClient::kAbortPoll);
                continue;
            }
            changed_.wait_until(lock, std::min(deadline_, now + HttpClient::kAbortPoll));
        }
    }

    httplib::Client& client_;
    const std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* abort_;
    std::atomic<bool> expired_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;   // last: starts once the rest is ready
};

}  // namespace dp::sdk
