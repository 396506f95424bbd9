#pragma once
// The state of one asynchronous remote-configuration operation (fetch or activate).
// The SDK completes it on its own thread; the game may poll IsCompleted() once per frame
// from the main thread. Completing twice keeps the first outcome.

#include <atomic>
#include <mutex>
#include <string>

namespace dp::sdk {

enum class OperationOutcome { Pending, Succeeded, Failed, Cancelled };

class RemoteConfigOperation {
public:
    bool IsCompleted() const;  // any outcome other than Pending
    OperationOutcome Outcome() const;
    bool Succeeded() const { return Outcome() == OperationOutcome::Succeeded; }
    std::string Error() const;  // empty unless Failed or Cancelled
    // Activate only: whether the activation replaced the active values.
    bool Changed() const;

    // Implementations call this; returns false when the operation was already complete.
    bool Complete(OperationOutcome outcome, std::string error = {}, bool changed = false);

private:
    mutable std::mutex mutex_;
    std::atomic<OperationOutcome> outcome_{OperationOutcome::Pending};
    std::string error_;
    bool changed_ = false;
};

}  // namespace dp::sdk
