#pragma once
// Helpers for the analytics and remote-configuration component tests: the scripted SDK set
// registered as world services, frame pumping, a throw-away data directory and a local HTTP
// server on 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/TempDir.h"
#include "engine/core/World.h"
#include "sdk/analytics/ScriptedAnalytics.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"
#include "sdk/remoteconfig/ScriptedRemoteConfig.h"

namespace dp::game::test {

// The scripted stand-ins of every SDK the analytics components use, continuing on the
// world's main-thread queue as the real ones do.
struct ScriptedSdks {
    std::shared_ptr<sdk::ScriptedAnalytics> analytics;
    std::shared_ptr<sdk::ScriptedPlatformAnalytics> platform;
    std::shared_ptr<sdk::ScriptedRemoteConfig> remoteConfig;
};

inline ScriptedSdks ProvideScriptedSdks(World& world) {
    ScriptedSdks sdks;
    sdks.analytics = std::make_shared<sdk::ScriptedAnalytics>();
    sdks.platform = std::make_shared<sdk::ScriptedPlatformAnalytics>(world.MainThread().MakeDispatcher());
    sdks.remoteConfig = std::make_shared<sdk::ScriptedRemoteConfig>(world.MainThread().MakeDispatcher());
    world.Provide<sdk::Analytics>(sdks.analytics);
    world.Provide<sdk::PlatformAnalytics>(sdks.platform);
    world.Provide<sdk::RemoteConfig>(sdks.remoteConfig);
    return sdks;
}

inline void RunFrames(World& world, int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.RunFrame(dt);
}

// Runs frames (with a short real pause each, for SDK threads) until pred holds.
inline bool RunFramesUntil(World& world, const std::function<bool()>& pred,
                           std::chrono::milliseconds limit = std::chrono::seconds(10), float dt = 0.1f) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        world.RunFrame(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

using TempDir = ::dp::test::TempDir;

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TestServer {
public:
    httplib::Server server;

    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    ~TestServer() { Stop(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int port_ = 0;
    std::thread thread_;
};

// A port nothing listens on: bound once, then released.
inline int ClosedPort() {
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

}  // namespace dp::game::test
