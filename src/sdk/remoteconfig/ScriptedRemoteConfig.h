#pragma once
// A remote configuration that tests drive by hand: it records every call, keeps fetches and
// activations pending until the test completes them (from any thread), and then runs the
// continuations through the dispatcher exactly as the real client does.

#include <deque>
#include <optional>
#include <mutex>
#include <vector>

#include "sdk/remoteconfig/RemoteConfig.h"

namespace dp::sdk {

class ScriptedRemoteConfig final : public RemoteConfig {
public:
    struct Call {
        std::string operation;  // "SetConfigSettings", "Fetch", "Activate", "GetString"
        std::string detail;     // settings as "timeout=..ms interval=..ms", cache expiration in ms, or the key
    };

    explicit ScriptedRemoteConfig(MainThreadDispatcher dispatcher = {});

    using RemoteConfig::Activate;
    using RemoteConfig::Fetch;

    void SetConfigSettings(const RemoteConfigSettings& settings) override;
    RemoteConfigSettings ConfigSettings() const override;
    RemoteConfigTask Fetch(std::chrono::milliseconds cacheExpiration, RemoteConfigContinuation onMainThread) override;
    RemoteConfigTask Activate(RemoteConfigContinuation onMainThread) override;
    std::string GetString(std::string_view key) const override;
    std::map<std::string, std::string> ActiveValues() const override;

    // State as an earlier run left it.
    void SetFetchedValues(std::map<std::string, std::string> values);
    void SetActiveValues(std::map<std::string, std::string> values);

    std::vector<Call> Calls() const;
    std::size_t PendingFetches() const;
    std::size_t PendingActivations() const;

    // Completes the oldest pending fetch; false when none is pending. Any thread.
    bool CompleteFetch(std::map<std::string, std::string> values);
    bool FailFetch(std::string error);
    // Completes the oldest pending activation: the fetched values become active.
    bool CompleteActivation();
    bool FailActivation(std::string error);

private:
    struct Pending {
        std::shared_ptr<RemoteConfigOperation> operation;
        RemoteConfigContinuation continuation;
    };
    std::optional<Pending> PopOldest(std::deque<Pending>& queue);
    void Deliver(Pending pending);

    MainThreadDispatcher dispatcher_;
    mutable std::mutex mutex_;
    RemoteConfigSettings settings_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::map<std::string, std::string> active_;
    mutable std::vector<Call> calls_;
    std::deque<Pending> fetches_;
    std::deque<Pending> activations_;
};

}  // namespace dp::sdk
