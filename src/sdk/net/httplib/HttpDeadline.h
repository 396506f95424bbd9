#pragma once
// The HTTP client's time-outs bound each read and write, not the request: a server that
// trickles a byte just inside the read time-out keeps a request open for ever. A deadline
// watches one request from the module's one watcher queue and shuts its sockets down once
// the time is up or the owner is shutting down, so the blocked call returns at once with an
// error.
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <httplib.h>

#include "sdk/host/WorkQueue.h"
#include "sdk/net/HttpClient.h"

namespace dp::sdk {

class HttpDeadline {
public:
    using Clock = std::chrono::steady_clock;

    HttpDeadline(httplib::Client& client, Clock::time_point deadline, const std::atomic<bool>* abort = nullptr)
        : watch_(std::make_shared<Watch>(deadline, abort)) {
        client.set_socket_options([watch = watch_](socket_t socket) { watch->Adopt(socket); });
        Check(watch_);
    }
    ~HttpDeadline() {
        std::lock_guard lock(watch_->mutex);
        watch_->done = true;  // the abort flag may go once we return: no check reads it again
        for (const int socket : watch_->sockets) ::close(socket);
        watch_->sockets.clear();
    }
    HttpDeadline(const HttpDeadline&) = delete;
    HttpDeadline& operator=(const HttpDeadline&) = delete;

    // True once the deadline (not an abort) ended the request.
    bool Expired() const { return watch_->expired.load(); }

private:
    struct Watch {
        Watch(Clock::time_point deadlineIn, const std::atomic<bool>* abortIn) : deadline(deadlineIn), abort(abortIn) {}

        // On the requesting thread, as the client creates a socket (before it connects).
        void Adopt(socket_t socket) {
            std::lock_guard lock(mutex);
            if (done) return;
            const int copy = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
            if (copy < 0) return;
            sockets.push_back(copy);
            if (stopped) ::shutdown(copy, SHUT_RDWR);
        }

        const Clock::time_point deadline;
        const std::atomic<bool>* const abort;
        std::atomic<bool> expired{false};
        std::mutex mutex;
        bool done = false;
        bool stopped = false;       // sockets adopted from now on are shut at once
        std::vector<int> sockets;   // our duplicates, closed when the request is over
    };

    // Every request's watcher runs here: one thread for the module, not one per request.
    static WorkQueue& Watcher() {
        static WorkQueue queue;
        return queue;
    }

    static void Check(const std::shared_ptr<Watch>& watch) {
        std::lock_guard lock(watch->mutex);
        if (watch->done) return;
        const auto now = Clock::now();
        const bool late = now >= watch->deadline;
        if (late || (watch->abort != nullptr && watch->abort->load())) {
            if (late) watch->expired.store(true);
            watch->stopped = true;
            for (const int socket : watch->sockets) ::shutdown(socket, SHUT_RDWR);
            return;
        }
        const auto next = std::min<Clock::duration>(watch->deadline - now, HttpClient::kAbortPoll);
        Watcher().PostAfter(std::chrono::ceil<std::chrono::milliseconds>(next),
                            [weak = std::weak_ptr<Watch>(watch)] {
                                if (auto alive = weak.lock()) Check(alive);
                            });
    }

    std::shared_ptr<Watch> watch_;
};

}  // namespace dp::sdk
