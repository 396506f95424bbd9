#pragma once
// The remote-configuration service as the game uses it: settings, fetch, activate and
// text values by key. Fetched values become active only through Activate(), and both sets
// survive restarts, so a run normally activates what an earlier run fetched.
// Continuations passed to Fetch/Activate run on the main thread through the host's
// dispatcher; the returned operation may also be polled from the main thread.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/host/SdkHost.h"
#include "sdk/remoteconfig/RemoteConfigOperation.h"

namespace dp::sdk {

struct RemoteConfigSettings {
    // 0 means "use the implementation's default time-out": a zero budget would make every
    // fetch fail, which no caller can mean.
    std::chrono::milliseconds fetchTimeout{0};
    // A plain Fetch() reuses fetched values younger than this instead of asking again.
    std::chrono::milliseconds minimumFetchInterval{std::chrono::hours(12)};
};

using RemoteConfigTask = std::shared_ptr<const RemoteConfigOperation>;
using RemoteConfigContinuation = std::function<void(const RemoteConfigOperation& completed)>;

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    virtual void SetConfigSettings(const RemoteConfigSettings& settings) = 0;
    virtual RemoteConfigSettings ConfigSettings() const = 0;

    // Fetches fresh values unless the stored ones are younger than cacheExpiration (0: always).
    // The fetched values are stored but not active.
    virtual RemoteConfigTask Fetch(std::chrono::milliseconds cacheExpiration,
                                   RemoteConfigContinuation onMainThread) = 0;
    RemoteConfigTask Fetch(std::chrono::milliseconds cacheExpiration) { return Fetch(cacheExpiration, {}); }
    RemoteConfigTask Fetch() { return Fetch(ConfigSettings().minimumFetchInterval, {}); }

    // Makes the last fetched values active. Succeeds (unchanged) when there is nothing new.
    virtual RemoteConfigTask Activate(RemoteConfigContinuation onMainThread) = 0;
    RemoteConfigTask Activate() { return Activate({}); }

    // The active text value of key; empty when the key has no value.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual std::map<std::string, std::string> ActiveValues() const = 0;

    // The shared client the game asks for. The host installs it at start-up; empty until then.
    static std::shared_ptr<RemoteConfig> DefaultInstance();
    static void SetDefaultInstance(std::shared_ptr<RemoteConfig> instance);
};

}  // namespace dp::sdk
