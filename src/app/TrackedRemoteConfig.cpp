/*
 * Passes remote configuration calls to the wrapped service. Fetch and Activate route their
 * continuation through Counted, which raises the tracker's count; reads and settings go straight
 * through.
 */
#include "app/TrackedRemoteConfig.h"

namespace dp::app {

TrackedRemoteConfig::TrackedRemoteConfig(std::shared_ptr<sdk::RemoteConfig> inner,
                                         std::shared_ptr<SdkWorkTracker> tracker)
    : inner_(std::move(inner)), tracker_(std::move(tracker)) {}

void TrackedRemoteConfig::SetConfigSettings(const sdk::RemoteConfigSettings& settings) {
    inner_->SetConfigSettings(settings);
}

sdk::RemoteConfigSettings TrackedRemoteConfig::ConfigSettings() const { return inner_->ConfigSettings(); }

// Must run exactly once per operation, since each call adds one to the count even when the
// continuation is empty.
sdk::RemoteConfigContinuation TrackedRemoteConfig::Counted(sdk::RemoteConfigContinuation onMainThread) {
    tracker_->Begin();
    if (onMainThread) return onMainThread;
    return [](const sdk::RemoteConfigOperation&) {};
}

sdk::RemoteConfigTask TrackedRemoteConfig::Fetch(std::chrono::milliseconds cacheExpiration,
                                                 sdk::RemoteConfigContinuation onMainThread) {
    // Counted is an argument here, so it finishes before Fetch starts and the count is up before
    // any completion can be posted.
    return inner_->Fetch(cacheExpiration, Counted(std::move(onMainThread)));
}

sdk::RemoteConfigTask TrackedRemoteConfig::Activate(sdk::RemoteConfigContinuation onMainThread) {
    return inner_->Activate(Counted(std::move(onMainThread)));
}

std::string TrackedRemoteConfig::GetString(std::string_view key) const { return inner_->GetString(key); }

std::map<std::string, std::string> TrackedRemoteConfig::ActiveValues() const { return inner_->ActiveValues(); }

}  // namespace dp::app
