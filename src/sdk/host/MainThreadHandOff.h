#pragma once
// How an SDK hands notifications to the host's main thread: through the host's dispatcher,
// or, without one, held until the SDK's next Update delivers them. Either way a notification
// never runs inside the call that raised it, so it may be raised with the SDK's locks held
// and its handler may call back in. Once closed (the SDK is going), nothing more runs, also
// what is still waiting in the host's queue.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/host/SdkHost.h"

namespace dp::sdk {

class MainThreadHandOff {
public:
    using Task = std::function<void()>;

    explicit MainThreadHandOff(MainThreadDispatcher dispatcher = {});
    ~MainThreadHandOff();  // Close()
    MainThreadHandOff(const MainThreadHandOff&) = delete;
    MainThreadHandOff& operator=(const MainThreadHandOff&) = delete;

    // Any thread.
    void Post(Task task);
    // Main thread, at the end of the SDK's Update: runs what was held, in order.
    void DeliverPending();
    // Main thread. Idempotent.
    void Close();

private:
    struct State {
        std::atomic<bool> open{true};
        std::mutex mutex;
        std::vector<Task> pending;  // without a dispatcher
    };

    const MainThreadDispatcher dispatcher_;
    const std::shared_ptr<State> state_;  // shared with the tasks in the host's queue
};

}  // namespace dp::sdk
