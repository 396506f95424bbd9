#pragma once
// Starts the second analytics service: on its first frame it has the platform check its
// dependencies; when the answer comes back (on the main thread) it enables collection,
// reports a login and raises `firebaseInitialized` if the check succeeded, and in either
// case activates the remote-configuration manager's scene object. One scene-surviving
// instance; FbAnalytics::Instance() finds or makes it.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/analytics/HalcyraDataManager.h"
#include "sdk/analytics/PlatformAnalytics.h"

namespace dp::game {

class FbAnalytics : public Singleton<FbAnalytics> {
public:
    // Scene data: the remote-configuration manager, activated once the check is over.
    Ref<::dp::game::HalcyraDataManager> HalcyraDataManager;
    bool firebaseInitialized = false;  // analytics collection is on; read before ad-impression events

    void InitializeFirebase();  // after a successful dependency check
    void AnalyticsLogin();
    void LogEvent(const std::string& info);
    void LogEvent(const std::string& info, const std::string& paramenterName, int parameterValue);
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void AnalyticsLevelUp();
    void ResetAnalyticsData();
    void DebugLog(const std::string& s);  // kept for callers; writes nothing

    std::string ComponentName() const override { return "FbAnalytics"; }

protected:
    void Start() override;

private:
    void OnDependencyStatus(sdk::DependencyStatus status);
    void ActivateRemoteConfigManager();
    sdk::PlatformAnalytics* Sdk() const;

    sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
};

}  // namespace dp::game
