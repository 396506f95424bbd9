#pragma once
// The second analytics service and its platform: an asynchronous dependency check whose
// answer continues on the main thread, a collection switch, named events with typed
// parameters in order, and a reset of the collected data.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/EventRecord.h"

namespace dp::sdk {

// In the platform's order; only Available counts as success.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther = 7,
};
std::string_view DependencyStatusName(DependencyStatus status);  // the enumerator's name

// The service's standard event and parameter names.
namespace platform_analytics {
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kEventPostScore = "post_score";
inline constexpr const char* kEventJoinGroup = "join_group";
inline constexpr const char* kEventLevelUp = "level_up";
inline constexpr const char* kParameterScore = "score";
inline constexpr const char* kParameterGroupId = "group_id";
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterCharacter = "character";
}  // namespace platform_analytics

class PlatformAnalytics {
public:
    virtual ~PlatformAnalytics() = default;

    // The answer is handed to onMainThread through the host's dispatcher.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onMainThread) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Events logged while collection is disabled are dropped.
    virtual void LogEvent(const std::string& name, std::vector<EventParameter> parameters) = 0;
    virtual void ResetAnalyticsData() = 0;

    void LogEvent(const std::string& name) { LogEvent(name, std::vector<EventParameter>{}); }
    void LogEvent(const std::string& name, const std::string& parameter, std::string_view value) {
        LogEvent(name, {{parameter, std::string(value)}});
    }
    void LogEvent(const std::string& name, const std::string& parameter, const char* value) {
        LogEvent(name, {{parameter, std::string(value)}});
    }
    void LogEvent(const std::string& name, const std::string& parameter, std::int32_t value) {
        LogEvent(name, {{parameter, value}});
    }
    void LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) {
        LogEvent(name, {{parameter, value}});
    }
    void LogEvent(const std::string& name, const std::string& parameter, double value) {
        LogEvent(name, {{parameter, value}});
    }
};

}  // namespace dp::sdk
