#pragma once
// Attribution for tests: keeps every report as passed. Safe from any thread.

#include <mutex>
#include <vector>

#include "sdk/attribution/Attribution.h"

namespace dp::sdk {

class ScriptedAttribution final : public Attribution {
public:
    void TrackAdRevenue(const AdRevenueReport& report) override;
    std::vector<AdRevenueReport> Reports() const;

private:
    mutable std::mutex mutex_;
    std::vector<AdRevenueReport> reports_;
};

}  // namespace dp::sdk
