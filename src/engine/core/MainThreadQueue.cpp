/*
 * Collects tasks under a mutex and runs them in posting order on the thread that calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

namespace dp {

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

int MainThreadQueue::Drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out lets tasks run without the lock, so a task may itself call Post.
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
    return static_cast<int>(batch.size());
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

MainThreadQueue::Dispatcher MainThreadQueue::MakeDispatcher() {
    return [this](Task task) { Post(std::move(task)); };
}

}  // namespace dp
