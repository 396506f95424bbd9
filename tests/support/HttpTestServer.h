#pragma once
// A real HTTP server on 127.0.0.1 for tests of the network clients, and a port nothing
// listens on (for "server down").

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// A server that answers every connection with the start of a header and then one more
// byte per interval, for ever: each read returns well within any read time-out, yet the
// response never ends.
class TrickleServer {
public:
    explicit TrickleServer(std::chrono::milliseconds interval) : interval_(interval) {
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
    ~TrickleServer() {
        stopping_.store(true);
        ::shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listen_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Connections() const { return accepted_.load(); }

private:
    void Accept() {
        while (!stopping_.load()) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            ++accepted_;
            connections_.emplace_back([this, fd] {
                const std::string start = "HTTP/1.1 200 OK\r\nX-Slow: ";
                bool open = ::send(fd, start.data(), start.size(), MSG_NOSIGNAL) > 0;
                while (open && !stopping_.load()) {
                    std::this_thread::sleep_for(interval_);
                    open = ::send(fd, "a", 1, MSG_NOSIGNAL) == 1;
                }
                ::close(fd);
            });
        }
    }

    std::chrono::milliseconds interval_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;   // touched by the acceptor only, until it is joined
};

}  // namespace dp::test
