#pragma once
// A real HTTP server on 127.0.0.1 for tests of the network clients, a port nothing listens
// on (for "server down"), and raw loopback servers that misbehave in the ways a network can.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace dp::test {

class TestServer {
public:
    httplib::Server server;  // add handlers before Start()

    // Binds to 127.0.0.1 on a free port and serves on a thread.
    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() is ignored until the loop runs, so wait for it.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    ~TestServer() { Stop(); }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int port_ = 0;
    std::thread thread_;
};

// A loopback port that nothing listens on: bound once to get a free number, then released.
inline int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A loopback listener that hands each connection to `serve` on a thread of its own. `serve`
// must return soon after `stopping` is raised or its peer hangs up; the destructor joins.
class RawServer {
public:
    using Serve = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit RawServer(Serve serve) : serve_(std::move(serve)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        ::listen(listen_, 8);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~RawServer() {
        stopping_.store(true);
        ::shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listen_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Connections() const { return accepted_.load(); }

    // Reads whatever the peer has sent without waiting; false once it has hung up.
    static bool Drain(int fd) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

private:
    void Accept() {
        while (!stopping_.load()) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            ++accepted_;
            connections_.emplace_back([this, fd] {
                serve_(fd, stopping_);
                ::close(fd);
            });
        }
    }

    Serve serve_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, until it is joined
};

// A server that answers every connection with the start of a header and then one more
// byte per interval, for ever: each read returns well within any read time-out, yet the
// response never ends.
class TrickleServer : public RawServer {
public:
    explicit TrickleServer(std::chrono::milliseconds interval)
        : RawServer([interval](int fd, const std::atomic<bool>& stopping) {
              const std::string start = "HTTP/1.1 200 OK\r\nX-Slow: ";
              bool open = ::send(fd, start.data(), start.size(), MSG_NOSIGNAL) > 0;
              while (open && !stopping.load()) {
                  std::this_thread::sleep_for(interval);
                  open = ::send(fd, "a", 1, MSG_NOSIGNAL) == 1;
              }
          }) {}
};

// Answers every request "200 OK" and then a body without end, as fast as the client reads:
// without a Content-Length (the body runs to the close) or in chunks that never stop.
class EndlessBodyServer : public RawServer {
public:
    enum class Framing { UntilClose, Chunked };

    explicit EndlessBodyServer(Framing framing)
        : RawServer([framing](int fd, const std::atomic<bool>& stopping) {
              ::timeval wait{0, 20000};
              ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
              const std::string head = framing == Framing::Chunked
                                           ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           : "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
              std::string piece(16 * 1024, 'x');
              if (framing == Framing::Chunked) piece = "4000\r\n" + piece + "\r\n";
              // The request first, so the client is reading when the answer starts.
              while (!stopping.load()) {
                  ::pollfd readable{fd, POLLIN, 0};
                  if (::poll(&readable, 1, 20) != 0) break;
              }
              bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
              while (open && !stopping.load()) {
                  const ssize_t sent = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
                  open = (sent > 0 || errno == EAGAIN || errno == EWOULDBLOCK) && RawServer::Drain(fd);
              }
          }) {}
};

// Accepts connections and never says a word: a TLS client waits in its handshake, a plain
// one for its answer, until it gives up or hangs up.
class SilentServer : public RawServer {
public:
    SilentServer()
        : RawServer([](int fd, const std::atomic<bool>& stopping) {
              while (!stopping.load() && RawServer::Drain(fd)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }) {}
};

}  // namespace dp::test
