/*
 * Runs tasks on one background thread from a map ordered by due time. Add inserts an entry under
 * the mutex and wakes the thread; Run takes the earliest entry once it is due, runs it unlocked
 * and signals WaitIdle. Stop raises the stopping flag and empties the map, which ends the loop
 * after the task in progress. The thread co-owns the state these methods share.
 */
#include "sdk/host/WorkQueue.h"

#include <cassert>
#include <vector>

namespace dp::sdk {

WorkQueue::WorkQueue() : state_(std::make_shared<State>()) {
    // Captures the state and not `this`, because the thread can outlive the queue when Stop
    // detaches it.
    thread_ = std::thread([state = state_] { Run(state); });
    threadId_ = thread_.get_id();
}

WorkQueue::~WorkQueue() { Stop(); }

bool WorkQueue::Post(Task task, Task ifDropped) { return Add(Clock::now(), std::move(task), std::move(ifDropped)); }

bool WorkQueue::PostAfter(std::chrono::milliseconds delay, Task task, Task ifDropped) {
    // Order follows the due time, not the order of calls: after PostAfter(50 ms) at 0 ms, a Post
    // at 40 ms runs first, while one at 60 ms sorts behind it.
    return Add(Clock::now() + delay, std::move(task), std::move(ifDropped));
}

bool WorkQueue::Add(Clock::time_point due, Task task, Task ifDropped) {
    if (!task) return false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return false;
        state_->entries.emplace(due, Entry{std::move(task), std::move(ifDropped)});
    }
    state_->wake.notify_one();
    return true;
}

void WorkQueue::WaitIdle() {
    assert(std::this_thread::get_id() != threadId_ && "WaitIdle from a task would wait for ever");
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->Idle(Clock::now()); });
}

void WorkQueue::Stop() {
    std::multimap<Clock::time_point, Entry> dropped;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping && !thread_.joinable()) return;
        state_->stopping = true;
        dropped.swap(state_->entries);
    }
    state_->wake.notify_all();
    state_->idle.notify_all();
    if (thread_.joinable()) {
        if (std::this_thread::get_id() == threadId_) {
            // A task dropped the queue's last owner; joining itself would throw. The thread
            // holds the state and ends as soon as that task returns.
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    // Outside the lock: what a task held may post again (and be refused) as it goes.
    for (auto& [due, entry] : dropped) {
        if (entry.ifDropped) entry.ifDropped();
    }
}

void WorkQueue::Run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (!state->stopping) {
        const auto now = Clock::now();
        if (state->entries.empty()) {
            state->idle.notify_all();
            // The mutex is held from the emptiness check until the wait releases it, so an Add in
            // between cannot have its wake-up lost. A spurious wake just goes round the loop
            // again.
            state->wake.wait(lock);
            continue;
        }
        const auto first = state->entries.begin();
        if (first->first > now) {
            state->idle.notify_all();
            // Add also ends this wait early, and the loop then looks again at which entry is
            // first, so a newly posted earlier task is not held up by a later one.
            state->wake.wait_until(lock, first->first);
            continue;
        }
        Task task = std::move(first->second.task);
        state->entries.erase(first);
        state->running = true;
        lock.unlock();
        task();
        task = nullptr;  // release what it held outside the lock, before reporting idle
        lock.lock();
        state->running = false;
        if (state->Idle(Clock::now())) state->idle.notify_all();
    }
    state->running = false;
    state->idle.notify_all();
}

}  // namespace dp::sdk
