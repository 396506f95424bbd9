#pragma once
// Work posted from any thread, run on the main thread at the start of the next frame.
// This is how SDK continuations ("continue on the main thread") reach game code.

#include <functional>
#include <mutex>
#include <vector>

namespace dp {

class MainThreadQueue {
public:
    using Task = std::function<void()>;
    using Dispatcher = std::function<void(Task)>;

    void Post(Task task);  // any thread
    // Runs what was posted before the call; tasks posted while draining wait for the next drain.
    int Drain();  // main thread; returns how many ran
    std::size_t Pending() const;

    // A function SDKs can hold to post here. It must not outlive this queue.
    Dispatcher MakeDispatcher();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace dp
