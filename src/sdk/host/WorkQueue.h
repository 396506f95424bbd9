#pragma once
// One background thread running posted tasks in order, each when it is due: the stand-ins'
// network and disk work, the notifications that real SDKs raise off the main thread, and
// retries after a pause. Only std::thread, mutex and condition_variable, so it builds
// wherever the standard library has threads.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace dp::sdk {

class WorkQueue {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    WorkQueue();
    ~WorkQueue();  // Stop()
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues `task` behind everything already due. `ifDropped` runs instead, on the thread
    // that calls Stop, when Stop drops the task unrun. False (and neither runs) once Stop
    // has begun.
    bool Post(Task task, Task ifDropped = {});
    // The same, due `delay` from now; tasks due at the same moment run in the order posted.
    bool PostAfter(std::chrono::milliseconds delay, Task task, Task ifDropped = {});
    // Blocks until no task is running or due (tasks due later do not count), or Stop began.
    // Must not be called from a task.
    void WaitIdle();
    // Lets the running task finish, drops the rest and joins. Idempotent.
    void Stop();
    std::thread::id ThreadId() const { return threadId_; }

private:
    struct Entry {
        Task task;
        Task ifDropped;
    };
    // Shared with the thread, so a task that destroys the queue's owner (and so the queue)
    // leaves the thread something to finish with.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::multimap<Clock::time_point, Entry> entries;  // equal keys keep their order
        bool running = false;
        bool stopping = false;

        bool Idle(Clock::time_point now) const {
            return stopping || (!running && (entries.empty() || entries.begin()->first > now));
        }
    };

    static void Run(const std::shared_ptr<State>& state);
    bool Add(Clock::time_point due, Task task, Task ifDropped);

    const std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace dp::sdk
