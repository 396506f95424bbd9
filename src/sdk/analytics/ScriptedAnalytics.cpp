/*
 * Keeps tracked events in memory so that a test can read them back. Each event method builds its
 * record with a Make function and hands it to Record, which appends it under the mutex.
 */
#include "sdk/analytics/ScriptedAnalytics.h"

#include "sdk/analytics/AnalyticsEvents.h"

namespace dp::sdk {

// Leaves finished_ alone, so HasFinishedInitializing stays false until FinishInitializing is
// called. A repeated call only raises the count.
void ScriptedAnalytics::Initialize() {
    ++initializeCalls_;
    initialized_.store(true);
}

void ScriptedAnalytics::NewCustomEvent(const std::string& name) { Record(MakeCustomEvent(name, {})); }

void ScriptedAnalytics::NewCustomEvent(const std::string& name, const StringFields& fields) {
    Record(MakeCustomEvent(name, fields));
}

void ScriptedAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& environment,
                                            const std::string& stage) {
    Record(MakeProgressionEvent(status, environment, stage));
}

void ScriptedAnalytics::TrackAdEvent(AdType type, const std::string& provider, const std::string& adUnit,
                                     double revenue) {
    Record(MakeAdTrackingEvent(type, provider, adUnit, revenue));
}

// Returns a copy taken under the lock, so later events do not change what the caller holds.
std::vector<EventRecord> ScriptedAnalytics::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void ScriptedAnalytics::ClearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

void ScriptedAnalytics::Record(EventRecord record) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(record));
}

}  // namespace dp::sdk
