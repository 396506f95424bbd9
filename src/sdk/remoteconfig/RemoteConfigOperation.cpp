/*
 * Carries one result from the completing thread to its pollers: the outcome is an atomic readable
 * without the mutex, while the error text and changed flag are read under it.
 */
#include "sdk/remoteconfig/RemoteConfigOperation.h"

namespace dp::sdk {

bool RemoteConfigOperation::IsCompleted() const { return Outcome() != OperationOutcome::Pending; }

OperationOutcome RemoteConfigOperation::Outcome() const { return outcome_.load(std::memory_order_acquire); }

std::string RemoteConfigOperation::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool RemoteConfigOperation::Changed() const {
    std::lock_guard lock(mutex_);
    return changed_;
}

bool RemoteConfigOperation::Complete(OperationOutcome outcome, std::string error, bool changed) {
    if (outcome == OperationOutcome::Pending) return false;
    std::lock_guard lock(mutex_);
    // Relaxed is enough here: the outcome is stored only in this method, under the same mutex.
    if (outcome_.load(std::memory_order_relaxed) != OperationOutcome::Pending) return false;
    error_ = std::move(error);
    changed_ = changed;
    // Released last so a poller that sees the outcome also sees the error text.
    outcome_.store(outcome, std::memory_order_release);
    return true;
}

}  // namespace dp::sdk
