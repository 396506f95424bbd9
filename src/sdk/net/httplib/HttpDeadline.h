#pragma once
// The HTTP client's time-outs bound each read and write, not the request: a server that
// trickles a byte just inside the read time-out keeps a request open for ever. A deadline
// watches one request from a side thread and shuts its sockets down once the time is up or
// the owner is shutting down, so the blocked call returns at once with an error.
//
// The client's own stop() cannot do this while it connects: it waits for a lock the client
// holds through the whole connect and TLS handshake, so a server that accepts and never
// answers the handshake held shutdown for the full time-out. The deadline therefore keeps
// its own duplicate of every socket the client opens (shutdown acts on the socket, not the
// descriptor) and shuts those down; being its own, a duplicate cannot be closed and reused
// for another file while it is watched.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "sdk/net/HttpClient.h"

namespace dp::sdk {

class HttpDeadline {
public:
    HttpDeadline(httplib::Client& client, std::chrono::steady_clock::time_point deadline,
                 const std::atomic<bool>* abort = nullptr)
        : deadline_(deadline), abort_(abort) {
        client.set_socket_options([this](socket_t socket) { Adopt(socket); });
        thread_ = std::thread([this] { Watch(); });
    }
    ~HttpDeadline() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
        for (const int socket : sockets_) ::close(socket);
    }
    HttpDeadline(const HttpDeadline&) = delete;
    HttpDeadline& operator=(const HttpDeadline&) = delete;

    // True once the deadline (not an abort) ended the request.
    bool Expired() const { return expired_.load(); }

private:
    // On the requesting thread, as the client creates a socket (before it connects).
    void Adopt(socket_t socket) {
        const int copy = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return;
        std::lock_guard lock(mutex_);
        sockets_.push_back(copy);
        if (stopped_) ::shutdown(copy, SHUT_RDWR);
    }

    void Watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            const auto now = std::chrono::steady_clock::now();
            const bool late = now >= deadline_;
            if (late || (abort_ != nullptr && abort_->load())) {
                if (late) expired_.store(true);
                stopped_ = true;
                for (const int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
                changed_.wait(lock, [this] { return done_; });
                break;
            }
            changed_.wait_until(lock, std::min(deadline_, now + HttpClient::kAbortPoll));
        }
    }

    const std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* abort_;
    std::atomic<bool> expired_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool stopped_ = false;     // sockets adopted from now on are shut at once
    std::vector<int> sockets_;  // our duplicates, closed when the request is over
    std::thread thread_;
};

}  // namespace dp::sdk
