#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace dp {

namespace {
// Frame times are sums of float deltas; an action at 0.5 s must not slip a frame for
// being 0.49999997 away.
constexpr double kDueTolerance = 1e-6;
}  // namespace

ScriptedInput& ScriptedInput::At(double timeSeconds, InputEvent event) {
    if (!std::isfinite(timeSeconds)) timeSeconds = 0.0;
    // Insert after every action due at the same time or earlier; never before next_,
    // so an action added late for a time already past still fires at the next poll.
    auto first = actions_.begin() + static_cast<std::ptrdiff_t>(next_);
    auto at = std::upper_bound(first, actions_.end(), timeSeconds,
                               [](double t, const Action& a) { return t < a.timeSeconds; });
    actions_.insert(at, Action{timeSeconds, std::move(event)});
    return *this;
}

void ScriptedInput::Poll(Input& input, double realTimeSeconds) {
    while (next_ < actions_.size() && actions_[next_].timeSeconds <= realTimeSeconds + kDueTolerance) {
        input.Push(actions_[next_].event);
        ++next_;
    }
}

}  // namespace dp
