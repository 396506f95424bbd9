#pragma once
// The second analytics service for tests: records calls and events, and holds each
// dependency check until the test answers it (from any thread); the answer then continues
// through the dispatcher like the real one.

#include <atomic>
#include <deque>
#include <mutex>

#include "sdk/analytics/PlatformAnalytics.h"

namespace dp::sdk {

class ScriptedPlatformAnalytics final : public PlatformAnalytics {
public:
    explicit ScriptedPlatformAnalytics(MainThreadDispatcher dispatcher = {});

    using PlatformAnalytics::LogEvent;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onMainThread) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, std::vector<EventParameter> parameters) override;
    void ResetAnalyticsData() override;

    // Answers the oldest pending check; false when none is pending.
    bool CompleteDependencyCheck(DependencyStatus status);
    std::size_t PendingDependencyChecks() const;

    // Every call by name, in order: "CheckAndFixDependencies", "SetAnalyticsCollectionEnabled(true)",
    // "LogEvent(<name>)", "ResetAnalyticsData".
    std::vector<std::string> Calls() const;
    // Events as the local service would write them (also those logged while disabled are not kept).
    std::vector<EventRecord> Events() const;
    bool CollectionEnabled() const { return collectionEnabled_.load(); }

private:
    MainThreadDispatcher dispatcher_;
    std::atomic<bool> collectionEnabled_{true};
    mutable std::mutex mutex_;
    std::deque<std::function<void(DependencyStatus)>> checks_;
    std::vector<std::string> calls_;
    std::vector<EventRecord> events_;
};

}  // namespace dp::sdk
