/*
 * Carries tasks to the main thread by a route fixed at construction: wrapped and passed to the
 * dispatcher, or held in a list that DeliverPending empties. Both routes check the shared open
 * flag just before a task runs, so Close stops either one.
 */
#include "sdk/host/MainThreadHandOff.h"

#include <utility>

namespace dp::sdk {

MainThreadHandOff::MainThreadHandOff(MainThreadDispatcher dispatcher)
    : dispatcher_(std::move(dispatcher)), state_(std::make_shared<State>()) {}

MainThreadHandOff::~MainThreadHandOff() { Close(); }

void MainThreadHandOff::Post(Task task) {
    if (!task) return;
    if (dispatcher_) {
        // Holds the state weakly, so a wrapper that runs after the hand-off is gone finds nothing
        // to lock and skips its task.
        dispatcher_([weak = std::weak_ptr<State>(state_), task = std::move(task)] {
            const auto state = weak.lock();
            if (state && state->open.load()) task();
        });
        return;
    }
    std::lock_guard lock(state_->mutex);
    if (state_->open.load()) state_->pending.push_back(std::move(task));
}

void MainThreadHandOff::DeliverPending() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(state_->mutex);
        // Swapped out so tasks run unlocked and may call Post; what they post waits for the next
        // call.
        batch.swap(state_->pending);
    }
    for (Task& task : batch) {
        if (!state_->open.load()) return;  // a handler closed the SDK
        task();
    }
}

void MainThreadHandOff::Close() {
    // Declared outside the locked block, so the dropped tasks are destroyed after the mutex is
    // released.
    std::vector<Task> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->open.store(false);
        dropped.swap(state_->pending);
    }
}

}  // namespace dp::sdk
