/*
 * Brings up the platform analytics service and then switches on the remote-configuration manager,
 * whose object starts inactive. Start requests a dependency check, OnDependencyStatus receives the
 * answer, and InitializeFirebase enables collection and logs the login event. A missing service or
 * a failed check skips initialisation but still leads to ActivateRemoteConfigManager. The event
 * methods look the service up on each call and do nothing without it.
 */
#include "game/analytics/FbAnalytics.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {

void FbAnalytics::Start() {
    sdk::PlatformAnalytics* sdk = Sdk();
    if (sdk == nullptr) {
        // Without the service the remote configuration must still run.
        ActivateRemoteConfigManager();
        return;
    }
    // The answer comes back through the main-thread queue, possibly after this wrapper is gone.
    Ref<FbAnalytics> self(this);
    sdk->CheckAndFixDependencies([self](sdk::DependencyStatus status) {
        if (FbAnalytics* wrapper = self.Get()) wrapper->OnDependencyStatus(status);
    });
}

// Each outcome activates the manager exactly once: the available case does so at the end of
// InitializeFirebase, any other status directly after the error line.
void FbAnalytics::OnDependencyStatus(sdk::DependencyStatus status) {
    dependencyStatus = status;
    if (dependencyStatus == sdk::DependencyStatus::Available) {
        InitializeFirebase();
        return;
    }
    Log::Error("Could not resolve all Firebase dependencies: " + std::string(sdk::DependencyStatusName(status)));
    ActivateRemoteConfigManager();
}

void FbAnalytics::InitializeFirebase() {
    sdk::PlatformAnalytics* sdk = Sdk();
    if (sdk != nullptr) {
        // Collection is enabled before AnalyticsLogin, so the login event is logged with
        // collection already on.
        sdk->SetAnalyticsCollectionEnabled(true);
        firebaseInitialized = true;
        AnalyticsLogin();
    }
    ActivateRemoteConfigManager();
}

// The type needs its full namespace path because the member of the same name hides it inside this
// class.
void FbAnalytics::ActivateRemoteConfigManager() {
    ::dp::game::HalcyraDataManager* manager = HalcyraDataManager.Get();
    if (manager == nullptr) {
        Log::Error("FbAnalytics: no HalcyraDataManager is set, so remote configuration does not start");
        return;
    }
    manager->GetObject().SetActive(true);
}

// Unlike ByteBrewManager, this keeps no record of an earlier miss, so each call goes through
// FindSdkService again.
sdk::PlatformAnalytics* FbAnalytics::Sdk() const {
    return FindSdkService<sdk::PlatformAnalytics>(GetWorld(), "FbAnalytics");
}

void FbAnalytics::AnalyticsLogin() {
    if (sdk::PlatformAnalytics* sdk = Sdk()) sdk->LogEvent(sdk::platform_analytics::kEventLogin);
}

void FbAnalytics::LogEvent(const std::string& info) {
    if (sdk::PlatformAnalytics* sdk = Sdk()) sdk->LogEvent(info);
}

void FbAnalytics::LogEvent(const std::string& info, const std::string& paramenterName, int parameterValue) {
    if (sdk::PlatformAnalytics* sdk = Sdk()) sdk->LogEvent(info, paramenterName, static_cast<std::int32_t>(parameterValue));
}

void FbAnalytics::AnalyticsProgress() {
    // The value is a single-precision 0.4 widened, as the service has always received it.
    if (sdk::PlatformAnalytics* sdk = Sdk()) sdk->LogEvent("progress", "percent", static_cast<double>(0.4f));
}

void FbAnalytics::AnalyticsScore() {
    if (sdk::PlatformAnalytics* sdk = Sdk())
        sdk->LogEvent(sdk::platform_analytics::kEventPostScore, sdk::platform_analytics::kParameterScore,
                      std::int32_t{42});
}

void FbAnalytics::AnalyticsGroupJoin() {
    if (sdk::PlatformAnalytics* sdk = Sdk())
        sdk->LogEvent(sdk::platform_analytics::kEventJoinGroup, sdk::platform_analytics::kParameterGroupId,
                      "spoon_welders");
}

void FbAnalytics::AnalyticsLevelUp() {
    sdk::PlatformAnalytics* sdk = Sdk();
    if (sdk == nullptr) return;
    // Sends three parameters in one event; 3.14f widened to double arrives as about 3.1400001, not
    // 3.14.
    sdk->LogEvent(sdk::platform_analytics::kEventLevelUp,
                  {{sdk::platform_analytics::kParameterLevel, std::int64_t{5}},
                   {sdk::platform_analytics::kParameterCharacter, std::string("mrspoon")},
                   {"hit_accuracy", static_cast<double>(3.14f)}});
}

void FbAnalytics::ResetAnalyticsData() {
    if (sdk::PlatformAnalytics* sdk = Sdk()) sdk->ResetAnalyticsData();
}

void FbAnalytics::DebugLog(const std::string& /*s*/) {}

}  // namespace dp::game
