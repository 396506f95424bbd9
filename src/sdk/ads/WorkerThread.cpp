/*
 * Runs posted tasks one at a time, in posting order, on a thread the object owns. Post queues a
 * task under the mutex and wakes Run, which takes it out and calls it unlocked. Stop discards what
 * is still queued and, called from another thread, waits for the running task before joining; from
 * then on Post refuses new tasks.
 */
#include "sdk/ads/WorkerThread.h"

#include <cassert>
#include <utility>

namespace dp::sdk {

WorkerThread::WorkerThread() {
    thread_ = std::thread([this] { Run(); });
    std::lock_guard lock(mutex_);
    threadId_ = thread_.get_id();
}

WorkerThread::~WorkerThread() { Stop(); }

bool WorkerThread::Post(Task task) {
    if (!task) return false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void WorkerThread::WaitIdle() {
    assert(std::this_thread::get_id() != ThreadId() && "WaitIdle from a worker task would wait forever");
    std::unique_lock lock(mutex_);
    // A task taken from the queue can leave tasks_ empty while it still runs, so running_ is
    // tested too. Stopping also ends the wait.
    idle_.wait(lock, [this] { return stopping_ || (tasks_.empty() && !running_); });
}

void WorkerThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    if (!thread_.joinable()) return;
    if (std::this_thread::get_id() == thread_.get_id()) {
        // Only reachable if a task drops the last owner; joining ourselves would throw.
        thread_.detach();
        return;
    }
    thread_.join();
}

std::thread::id WorkerThread::ThreadId() const {
    std::lock_guard lock(mutex_);
    return threadId_;
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) break;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        // Unlocked so that the task itself and other threads can Post meanwhile.
        lock.unlock();
        task();
        task = nullptr;  // release captures outside the lock, before reporting idle
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

}  // namespace dp::sdk
