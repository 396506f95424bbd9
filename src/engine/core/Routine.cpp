#include "engine/core/Routine.h"

namespace dp {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Hand control back to the awaiting routine, if any; the root stays suspended at its
    // end so the scheduler can see it is done and destroy it.
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    parent.promise().child = child;
    child.promise().continuation = parent;
    return child;  // start the child at once, as a started routine does
}

void Routine::Awaiter::await_resume() {
    if (!child) return;
    auto error = child.promise().error;
    if (auto cont = child.promise().continuation) {
        Handle::from_address(cont.address()).promise().child = {};
    }
    child.destroy();
    child = {};
    if (error) std::rethrow_exception(error);
}

Routine::Awaiter::~Awaiter() {
    // Destroyed with a suspended parent (the routine was stopped): the child goes too.
    if (child) child.destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine::Handle LeafOf(Routine::Handle root) {
    Routine::Handle h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

}  // namespace dp
