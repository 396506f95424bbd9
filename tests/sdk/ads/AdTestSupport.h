#pragma once
// Shared pieces of the ad SDK tests: a main-thread queue standing in for the host's, a log
// sink that keeps lines, and a profile fixture with fixed latencies.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdSdkHost.h"
#include "support/SourceDir.h"

namespace dp::sdk::test {

// The host's main-thread queue: tasks wait until the test drains them on its own thread.
class TestMainQueue {
public:
    MainThreadDispatcher Dispatcher() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        };
    }
    int Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch) task();
        return static_cast<int>(batch.size());
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

class TestLog {
public:
    SdkLogFunction Sink() {
        return [this](SdkLogLevel, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
        };
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Every load takes exactly 1 s, the SDK initialises in 0.5 s, every format fills, and the
// id "broken-id" always fails with code 31.
inline nlohmann::json FixtureProfileJson() {
    return nlohmann::json::parse(R"({
      "name": "fixture", "seed": 7,
      "init_latency_ms": {"min": 500, "max": 500},
      "latency_ms": {"min": 1000, "max": 1000},
      "fill": {"interstitial": 1, "rewarded": 1, "rewarded_interstitial": 1, "app_open": 1, "banner": 1, "mrec": 1},
      "ecpm_usd": {"interstitial": [2, 12], "rewarded": [5, 20], "rewarded_interstitial": [4, 15],
                   "app_open": [2, 8], "banner": [0.1, 1], "mrec": [0.3, 2]},
      "full_screen": {
        "interstitial": {"countdown_seconds": 5, "close_after_seconds": 5},
        "rewarded": {"countdown_seconds": 15, "close_after_seconds": 2},
        "rewarded_interstitial": {"countdown_seconds": 10, "close_after_seconds": 2},
        "app_open": {"countdown_seconds": 3, "close_after_seconds": 0}},
      "load_errors": [{"code": 204, "message": "No fill"}],
      "networks": ["Net A", "Net B"],
      "banner_refresh_seconds": 30,
      "ad_unit_overrides": {"broken-id": {"error": {"code": 31, "message": "Broken unit"}}}
    })");
}

inline AdProfile ProfileFrom(const nlohmann::json& json) {
    auto result = AdProfile::Parse(json.dump(), "fixture");
    EXPECT_TRUE(result.ok()) << result.error();
    return std::move(result).value();
}

inline AdProfile FixtureProfile() { return ProfileFrom(FixtureProfileJson()); }

inline std::filesystem::path SourceDir() { return ::dp::test::SourceDir(); }

// Ticks in quarter seconds, which add up exactly in binary floating point.
template <typename Sdk>
void Tick(Sdk& sdk, double seconds) {
    for (double t = 0; t < seconds; t += 0.25) sdk.Update(0.25);
}

}  // namespace dp::sdk::test
