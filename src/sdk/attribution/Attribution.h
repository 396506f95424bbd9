#pragma once
// The ad-revenue attribution service: one report per paid impression with the network that
// earned it, the mediation layer that served it, the amount, its currency and any further
// text fields in the order given.

#include <string>

#include "sdk/analytics/EventRecord.h"

namespace dp::sdk {

// The service's mediation-network codes that this game uses.
enum class MediationNetwork : int {
    DirectNetwork = 1,     // the direct ad network
    MediationService = 3,  // the mediation ad service
};

struct AdRevenueReport {
    std::string monetizationNetwork;  // e.g. "Admob" or the network the mediation record names
    int mediationNetwork = 0;         // a MediationNetwork code
    double revenue = 0.0;
    std::string currency;  // ISO code as the ad SDK gave it, e.g. "USD"
    StringFields extraParameters;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void TrackAdRevenue(const AdRevenueReport& report) = 0;
};

// The event record both implementations make of a report.
EventRecord MakeAdRevenueEvent(const AdRevenueReport& report);

}  // namespace dp::sdk
