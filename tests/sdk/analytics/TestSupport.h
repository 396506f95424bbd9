#pragma once
// Helpers for the analytics and attribution tests: a main-thread queue, a throw-away data
// directory, a JSON-lines reader and an event collector on 127.0.0.1 that can be down.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/HttpTestServer.h"
#include <nlohmann/json.hpp>

#include "support/TempDir.h"
#include "support/TestQueue.h"

namespace dp::sdk::test {

using ::dp::test::TestQueue;

using TempDir = ::dp::test::TempDir;

inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every line must parse; returns them parsed, keeping key order.
inline std::vector<nlohmann::ordered_json> ReadEvents(const std::filesystem::path& path) {
    std::vector<nlohmann::ordered_json> events;
    for (const std::string& line : ReadLines(path)) events.push_back(nlohmann::ordered_json::parse(line));
    return events;
}

using ::dp::test::FreeLoopbackPort;


// Collects posted lines. Start() on a fixed port so a client can be pointed at it while down.
class Collector {
public:
    explicit Collector(int port) : port_(port) {
        server_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            headers_.push_back(req.headers);
            std::size_t start = 0;
            while (start < req.body.size()) {
                std::size_t end = req.body.find('\n', start);
                if (end == std::string::npos) end = req.body.size();
                lines_.push_back(req.body.substr(start, end - start));
                start = end + 1;
            }
            res.status = 204;
        });
    }
    ~Collector() { Stop(); }
    bool Start() {
        if (!server_.bind_to_port("127.0.0.1", port_)) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<httplib::Headers> Headers() const {
        std::lock_guard lock(mutex_);
        return headers_;
    }

private:
    int port_;
    httplib::Server server_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<httplib::Headers> headers_;
};

}  // namespace dp::sdk::test
