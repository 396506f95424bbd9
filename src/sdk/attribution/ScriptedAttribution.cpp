/*
 * Collects reports in memory under a mutex and returns them as a copy, which later reports do not
 * change.
 */
#include "sdk/attribution/ScriptedAttribution.h"

namespace dp::sdk {

void ScriptedAttribution::TrackAdRevenue(const AdRevenueReport& report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(report);
}

std::vector<AdRevenueReport> ScriptedAttribution::Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

}  // namespace dp::sdk
