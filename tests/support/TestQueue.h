#pragma once
// A main-thread queue standing in for the engine's, for SDK tests that run without a World:
// SDK continuations are posted here and run when the test drains it, as a frame would.

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dp::test {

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

}  // namespace dp::test
