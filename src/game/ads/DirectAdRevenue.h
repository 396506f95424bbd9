#pragma once
// Revenue of a direct-network paid impression, reported to the ad-revenue attribution
// service as "Admob" through the direct-network mediation code.

#include <cstdint>

#include "sdk/ads/DirectTypes.h"

namespace dp {
class World;
}

namespace dp::game {

// Millionths to currency units in single precision, as the network reports it, then widened:
// 1234567 gives 1.2345670461654663.
double DirectRevenueFromMicros(std::int64_t valueMicros);

// Main thread. Without an attribution service: one error line, nothing reported.
void ReportDirectAdRevenue(World& world, const sdk::DirectAdValue& value);

}  // namespace dp::game
