#pragma once
// Helpers for the analytics and remote-configuration component tests: the scripted SDK set
// registered as world services, frame pumping, a throw-away data directory and a local HTTP
// server on 127.0.0.1.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/HttpTestServer.h"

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

using ::dp::test::FreeLoopbackPort;
using ::dp::test::TestServer;


}  // namespace dp::game::test
