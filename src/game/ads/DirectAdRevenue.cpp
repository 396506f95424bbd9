/*
 * Turns a paid impression's millionths into currency units and passes them, with the currency
 * code, to the attribution service.
 */
#include "game/ads/DirectAdRevenue.h"

#include "engine/core/World.h"
#include "game/analytics/SdkServices.h"
#include "sdk/attribution/Attribution.h"

namespace dp::game {

double DirectRevenueFromMicros(std::int64_t valueMicros) {
    // A float holds whole numbers exactly only up to 16777216, so above about 16.78 units the cast
    // may already round before the division.
    const float revenue = static_cast<float>(valueMicros) / 1000000.0f;
    return static_cast<double>(revenue);
}

void ReportDirectAdRevenue(World& world, const sdk::DirectAdValue& value) {
    sdk::Attribution* attribution = FindSdkService<sdk::Attribution>(world, "Direct ad revenue");
    if (attribution == nullptr) return;
    sdk::AdRevenueReport report;
    report.monetizationNetwork = "Admob";
    report.mediationNetwork = static_cast<int>(sdk::MediationNetwork::DirectNetwork);
    report.revenue = DirectRevenueFromMicros(value.valueMicros);
    report.currency = value.currencyCode;
    attribution->TrackAdRevenue(report);
}

}  // namespace dp::game
