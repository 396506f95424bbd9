#pragma once
// The remote configuration as the app provides it: every call goes to the wrapped service,
// and each fetch or activation is counted with the work tracker until its completion has
// been posted to the main thread. A call without a continuation is given an empty one, so
// that its end is posted too.

#include <memory>

#include "app/SdkWorkTracker.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace dp::app {

class TrackedRemoteConfig final : public sdk::RemoteConfig {
public:
    // `inner` must post its continuations through `tracker`'s dispatcher.
    TrackedRemoteConfig(std::shared_ptr<sdk::RemoteConfig> inner, std::shared_ptr<SdkWorkTracker> tracker);

    using RemoteConfig::Activate;
    using RemoteConfig::Fetch;

    void SetConfigSettings(const sdk::RemoteConfigSettings& settings) override;
    sdk::RemoteConfigSettings ConfigSettings() const override;
    sdk::RemoteConfigTask Fetch(std::chrono::milliseconds cacheExpiration,
                                sdk::RemoteConfigContinuation onMainThread) override;
    sdk::RemoteConfigTask Activate(sdk::RemoteConfigContinuation onMainThread) override;
    std::string GetString(std::string_view key) const override;
    std::map<std::string, std::string> ActiveValues() const override;

private:
    sdk::RemoteConfigContinuation Counted(sdk::RemoteConfigContinuation onMainThread);

    std::shared_ptr<sdk::RemoteConfig> inner_;
    std::shared_ptr<SdkWorkTracker> tracker_;
};

}  // namespace dp::app
