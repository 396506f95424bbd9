#pragma once
// Counts SDK work that is under way on an SDK's own thread and will come back through the
// main-thread queue. The headless loop waits for the count to reach zero before each frame,
// so every completion lands on the frame after the one that asked, whatever the thread
// timing: the same flags and inputs give the same frames.
//
//   tracker.Begin();                   main thread, when the work is asked for
//   sdk options.dispatcher = tracker->MakeDispatcher(world.MainThread());  posts, then ends one
//   tracker.WaitUntilIdle(limit);      headless loop, before each frame

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/core/MainThreadQueue.h"

namespace dp::app {

class SdkWorkTracker : public std::enable_shared_from_this<SdkWorkTracker> {
public:
    void Begin();
    // Posts to `queue` and counts one piece of work as done. Give it only to SDKs whose
    // every post answers one Begin(). The queue must outlive the dispatcher's users; the
    // dispatcher keeps the tracker alive. The tracker must be owned by a shared_ptr.
    MainThreadQueue::Dispatcher MakeDispatcher(MainThreadQueue& queue);
    // False when work is still under way after `limit`.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    int Pending() const;

private:
    void End();

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int pending_ = 0;
};

}  // namespace dp::app
