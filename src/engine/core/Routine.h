#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine InstructionTime() {
//       co_await WaitSeconds(5.0f);   // scaled game time: freezes at time scale 0
//       ShowPlayPanel();
//   }
//   StartRoutine(InstructionTime());  // runs at once up to its first wait
//
// A routine belongs to the component that started it; the world resumes it once per
// frame (frame step 5) when its wait is over, and destroys it when the component's
// object is deactivated or destroyed. A routine never resumes in the frame in which it
// suspended, so a wait of 0 resumes on the next frame. A routine may co_await another
// Routine to run it to completion in place.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace dp {

enum class WaitKind { NextFrame, ScaledSeconds, RealSeconds, Until };

struct WaitState {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;              // for the two timed kinds, as requested
    double deadline = 0.0;             // filled in by the scheduler when it arms the wait
    std::function<bool()> predicate;   // for Until
    std::int64_t suspendedFrame = -1;  // filled in by the scheduler
    bool armed = false;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitState wait;
        Handle child;                          // a routine this one is awaiting, run in its place
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a routine runs it to completion inside the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
        Awaiter(Handle h) : child(h) {}  // NOLINT(google-explicit-constructor)
        Awaiter(Awaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        Awaiter(const Awaiter&) = delete;
        ~Awaiter();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }
    Awaiter operator co_await() && { return Awaiter(Release()); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// The innermost routine that is actually suspended.
Routine::Handle LeafOf(Routine::Handle root);

namespace detail {
template <WaitKind K>
struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{K, seconds, 0.0, {}, -1, false};
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled game time (frozen while the time scale is 0).
inline detail::TimedWait<WaitKind::ScaledSeconds> WaitSeconds(double seconds) { return {seconds}; }
// Waits `seconds` of real time, whatever the time scale.
inline detail::TimedWait<WaitKind::RealSeconds> WaitRealSeconds(double seconds) { return {seconds}; }
// Waits for the next frame.
inline detail::TimedWait<WaitKind::NextFrame> NextFrame() { return {0.0}; }

struct WaitUntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitState{WaitKind::Until, 0.0, 0.0, std::move(predicate), -1, false};
    }
    void await_resume() const noexcept {}
};
// Waits until `predicate` holds; it is tested once per frame, from the next frame on.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Identifies a started routine so its owner can stop it. Copyable; an empty handle stops nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace dp
