#pragma once
// The first analytics service for tests: records every event as the local one would write
// it, and finishes initialising only when the test says so (from any thread).

#include <atomic>
#include <mutex>
#include <vector>

#include "sdk/analytics/Analytics.h"

namespace dp::sdk {

class ScriptedAnalytics final : public Analytics {
public:
    void Initialize() override;
    bool IsInitialized() const override { return initialized_.load(); }
    bool HasFinishedInitializing() const override { return finished_.load(); }
    void NewCustomEvent(const std::string& name) override;
    void NewCustomEvent(const std::string& name, const StringFields& fields) override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& environment,
                             const std::string& stage) override;
    void TrackAdEvent(AdType type, const std::string& provider, const std::string& adUnit, double revenue) override;

    void FinishInitializing() { finished_.store(true); }
    int InitializeCalls() const { return initializeCalls_.load(); }
    std::vector<EventRecord> Events() const;
    void ClearEvents();

private:
    void Record(EventRecord record);

    std::atomic<bool> initialized_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> initializeCalls_{0};
    mutable std::mutex mutex_;
    std::vector<EventRecord> events_;
};

}  // namespace dp::sdk
