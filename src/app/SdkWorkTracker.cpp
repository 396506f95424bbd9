#include "app/SdkWorkTracker.h"

namespace dp::app {

void SdkWorkTracker::Begin() {
    std::lock_guard lock(mutex_);
    ++pending_;
}

void SdkWorkTracker::End() {
    {
        std::lock_guard lock(mutex_);
        if (pending_ > 0) --pending_;
    }
    idle_.notify_all();
}

MainThreadQueue::Dispatcher SdkWorkTracker::MakeDispatcher(MainThreadQueue& queue) {
    return [self = shared_from_this(), &queue](MainThreadQueue::Task task) {
        // Posted first, so a waiter that sees zero finds the task queued for the next frame.
        queue.Post(std::move(task));
        self->End();
    };
}

bool SdkWorkTracker::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return pending_ == 0; });
}

int SdkWorkTracker::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

}  // namespace dp::app
