/*
 * Records analytics calls and events in memory and queues dependency checks until
 * CompleteDependencyCheck answers them in the order they arrived. One mutex guards the queue and
 * both lists, while the collection switch is atomic and can be read without it.
 */
#include "sdk/analytics/ScriptedPlatformAnalytics.h"

#include "sdk/analytics/LocalPlatformAnalytics.h"

namespace dp::sdk {

ScriptedPlatformAnalytics::ScriptedPlatformAnalytics(MainThreadDispatcher dispatcher)
    : dispatcher_(std::move(dispatcher)) {}

void ScriptedPlatformAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> onMainThread) {
    std::lock_guard lock(mutex_);
    calls_.emplace_back("CheckAndFixDependencies");
    checks_.push_back(std::move(onMainThread));
}

void ScriptedPlatformAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_.store(enabled);
    std::lock_guard lock(mutex_);
    calls_.push_back(std::string("SetAnalyticsCollectionEnabled(") + (enabled ? "true" : "false") + ")");
}

void ScriptedPlatformAnalytics::LogEvent(const std::string& name, std::vector<EventParameter> parameters) {
    std::lock_guard lock(mutex_);
    // The call is noted before the switch is checked, so an event logged while collection is off
    // shows up in Calls but not in Events.
    calls_.push_back("LogEvent(" + name + ")");
    if (!collectionEnabled_.load()) return;
    events_.push_back({LocalPlatformAnalytics::kService, "event", name, std::move(parameters), std::nullopt});
}

void ScriptedPlatformAnalytics::ResetAnalyticsData() {
    std::lock_guard lock(mutex_);
    // Only the call is noted: events_ keeps its content and gains no reset record.
    calls_.emplace_back("ResetAnalyticsData");
}

bool ScriptedPlatformAnalytics::CompleteDependencyCheck(DependencyStatus status) {
    // The callback is taken out under the lock but runs after its release, because it may call
    // back into this object and mutex_ is not recursive.
    std::function<void(DependencyStatus)> continuation;
    {
        std::lock_guard lock(mutex_);
        if (checks_.empty()) return false;
        continuation = std::move(checks_.front());
        checks_.pop_front();
    }
    // An empty callback still used up a pending check, so the result is true.
    if (!continuation) return true;
    if (dispatcher_) {
        dispatcher_([continuation, status] { continuation(status); });
    } else {
        continuation(status);
    }
    return true;
}

std::size_t ScriptedPlatformAnalytics::PendingDependencyChecks() const {
    std::lock_guard lock(mutex_);
    return checks_.size();
}

std::vector<std::string> ScriptedPlatformAnalytics::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<EventRecord> ScriptedPlatformAnalytics::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace dp::sdk
