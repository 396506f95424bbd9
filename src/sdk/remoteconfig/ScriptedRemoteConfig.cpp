/*
 * Acts as a RemoteConfig whose results are decided by its caller: Fetch and Activate only record
 * the call and queue a pending operation, which stays Pending until one of the Complete or Fail
 * methods takes it. Fetches and activations have separate queues, each served oldest first.
 * CompleteFetch stores a fetched set, and CompleteActivation copies it over the active one. A
 * single mutex guards the values, queues and call record, and is released before Deliver so that a
 * continuation may call back into this object.
 */
#include "sdk/remoteconfig/ScriptedRemoteConfig.h"

namespace dp::sdk {

ScriptedRemoteConfig::ScriptedRemoteConfig(MainThreadDispatcher dispatcher) : dispatcher_(std::move(dispatcher)) {}

void ScriptedRemoteConfig::SetConfigSettings(const RemoteConfigSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    // Default settings are recorded as "timeout=0ms interval=43200000ms", since 12 hours are
    // 43200000 ms.
    calls_.push_back({"SetConfigSettings", "timeout=" + std::to_string(settings.fetchTimeout.count()) +
                                               "ms interval=" +
                                               std::to_string(settings.minimumFetchInterval.count()) + "ms"});
}

RemoteConfigSettings ScriptedRemoteConfig::ConfigSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

RemoteConfigTask ScriptedRemoteConfig::Fetch(std::chrono::milliseconds cacheExpiration,
                                             RemoteConfigContinuation onMainThread) {
    auto operation = std::make_shared<RemoteConfigOperation>();
    std::lock_guard lock(mutex_);
    calls_.push_back({"Fetch", std::to_string(cacheExpiration.count())});
    // The queue and the caller share one operation, so completing the queued entry is what the
    // caller sees when polling.
    fetches_.push_back({operation, std::move(onMainThread)});
    return operation;
}

RemoteConfigTask ScriptedRemoteConfig::Activate(RemoteConfigContinuation onMainThread) {
    auto operation = std::make_shared<RemoteConfigOperation>();
    std::lock_guard lock(mutex_);
    calls_.push_back({"Activate", {}});
    activations_.push_back({operation, std::move(onMainThread)});
    return operation;
}

std::string ScriptedRemoteConfig::GetString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, so keys without a value appear in Calls() too.
    calls_.push_back({"GetString", std::string(key)});
    auto it = active_.find(std::string(key));
    return it == active_.end() ? std::string() : it->second;
}

std::map<std::string, std::string> ScriptedRemoteConfig::ActiveValues() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void ScriptedRemoteConfig::SetFetchedValues(std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    // Finishes no pending fetch; the values wait here for the next completed activation.
    fetched_ = std::move(values);
}

void ScriptedRemoteConfig::SetActiveValues(std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    active_ = std::move(values);
}

std::vector<ScriptedRemoteConfig::Call> ScriptedRemoteConfig::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t ScriptedRemoteConfig::PendingFetches() const {
    std::lock_guard lock(mutex_);
    return fetches_.size();
}

std::size_t ScriptedRemoteConfig::PendingActivations() const {
    std::lock_guard lock(mutex_);
    return activations_.size();
}

// Takes no lock itself: the caller must hold mutex_. An empty queue gives nullopt, which the
// Complete and Fail methods turn into false.
std::optional<ScriptedRemoteConfig::Pending> ScriptedRemoteConfig::PopOldest(std::deque<Pending>& queue) {
    if (queue.empty()) return std::nullopt;
    Pending pending = std::move(queue.front());
    queue.pop_front();
    return pending;
}

bool ScriptedRemoteConfig::CompleteFetch(std::map<std::string, std::string> values) {
    std::optional<Pending> pending;
    {
        std::lock_guard lock(mutex_);
        pending = PopOldest(fetches_);
        if (!pending) return false;
        // Stored before the operation completes, so whoever sees the success can already activate
        // these values. Without a pending fetch they are dropped.
        fetched_ = std::move(values);
    }
    pending->operation->Complete(OperationOutcome::Succeeded);
    Deliver(std::move(*pending));
    return true;
}

bool ScriptedRemoteConfig::FailFetch(std::string error) {
    std::optional<Pending> pending;
    {
        std::lock_guard lock(mutex_);
        pending = PopOldest(fetches_);
        if (!pending) return false;
    }
    // fetched_ is left alone, so a later activation still uses what an earlier fetch brought.
    pending->operation->Complete(OperationOutcome::Failed, std::move(error));
    Deliver(std::move(*pending));
    return true;
}

bool ScriptedRemoteConfig::CompleteActivation() {
    std::optional<Pending> pending;
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        pending = PopOldest(activations_);
        if (!pending) return false;
        // Contents are compared, not fetch counts: with {a:1} fetched over an empty active set the
        // first activation reports changed, and a second one succeeds with changed false. The same
        // happens when nothing was ever fetched.
        if (fetched_ && *fetched_ != active_) {
            active_ = *fetched_;
            changed = true;
        }
    }
    pending->operation->Complete(OperationOutcome::Succeeded, {}, changed);
    Deliver(std::move(*pending));
    return true;
}

bool ScriptedRemoteConfig::FailActivation(std::string error) {
    std::optional<Pending> pending;
    {
        std::lock_guard lock(mutex_);
        pending = PopOldest(activations_);
        if (!pending) return false;
    }
    // Completed before Deliver, so the continuation finds the final outcome and error text in
    // place; the active values stay as they were.
    pending->operation->Complete(OperationOutcome::Failed, std::move(error));
    Deliver(std::move(*pending));
    return true;
}

void ScriptedRemoteConfig::Deliver(Pending pending) {
    if (!pending.continuation) return;
    std::shared_ptr<const RemoteConfigOperation> operation = pending.operation;
    // The lambda shares ownership of the operation, which therefore outlives the queue entry and
    // the caller's task until the dispatcher has run it.
    auto run = [continuation = std::move(pending.continuation), operation] { continuation(*operation); };
    if (dispatcher_) {
        dispatcher_(std::move(run));
    } else {
        // Without a dispatcher the continuation runs on the calling thread, before the Complete or
        // Fail method returns. Holding mutex_ here would deadlock as soon as it called GetString.
        run();
    }
}

}  // namespace dp::sdk
