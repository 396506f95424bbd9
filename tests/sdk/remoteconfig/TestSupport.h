#pragma once
// Helpers for the remote-config tests: a main-thread queue standing in for the engine's,
// a throw-away data directory, and a local HTTP server on an ephemeral port.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>


#include "support/HttpTestServer.h"

#include "support/TempDir.h"

namespace dp::sdk::test {

class TestQueue {
public:
    std::function<void(std::function<void()>)> Dispatcher() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        };
    }
    int Drain() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) task();
        return static_cast<int>(tasks.size());
    }
    // Drains until pred holds or the time runs out, like a main loop would.
    bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            Drain();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Drain();
        return pred();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

using TempDir = ::dp::test::TempDir;

using ::dp::test::FreeLoopbackPort;
using ::dp::test::TestServer;


}  // namespace dp::sdk::test
