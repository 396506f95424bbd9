#pragma once
// One background thread running posted tasks in order: the local SDKs deliver the
// notifications that real SDKs raise off the main thread (earned rewards, direct-network
// loads and paid events) from here, so the game's hand-over to its main loop is exercised.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace dp::sdk {

class WorkerThread {
public:
    using Task = std::function<void()>;

    WorkerThread();
    ~WorkerThread();  // Stop()
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues a task; dropped once Stop has begun. Returns whether it was queued.
    bool Post(Task task);
    // Blocks until every task posted before the call (and any it posted) has run.
    // Must not be called from a task.
    void WaitIdle();
    // Finishes the running task, drops the queued ones and joins. Idempotent.
    void Stop();
    std::thread::id ThreadId() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace dp::sdk
