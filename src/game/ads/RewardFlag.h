#pragma once
// A flag raised by an ad SDK's earned-reward notification, which may arrive on an SDK
// thread, and consumed by the unit's per-frame step on the main thread. The state is
// shared with the raisers handed to the SDK, so a notification that arrives after the
// unit is gone touches nothing freed.

#include <atomic>
#include <functional>
#include <memory>

namespace dp::game {

class RewardFlag {
public:
    RewardFlag() : state_(std::make_shared<std::atomic<bool>>(false)) {}
    // A copied component starts with its own, lowered flag.
    RewardFlag(const RewardFlag&) : RewardFlag() {}
    RewardFlag& operator=(const RewardFlag&) = delete;

    void Raise() const { state_->store(true, std::memory_order_release); }
    bool IsRaised() const { return state_->load(std::memory_order_acquire); }
    // Lowers the flag and tells whether it was raised, in one step, so a notification
    // landing between the test and the clear is never lost.
    bool Consume() { return state_->exchange(false, std::memory_order_acq_rel); }
    // Raises this flag from any thread, for as long as anyone holds it.
    std::function<void()> Raiser() const {
        return [state = state_] { state->store(true, std::memory_order_release); };
    }

private:
    std::shared_ptr<std::atomic<bool>> state_;
};

}  // namespace dp::game
