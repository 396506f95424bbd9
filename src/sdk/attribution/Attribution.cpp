/*
 * Turns an ad-revenue report into an event record, with the network, mediation code, amount and
 * currency as parameters and the caller's extra fields in a separate list.
 */
#include "sdk/attribution/Attribution.h"

namespace dp::sdk {

EventRecord MakeAdRevenueEvent(const AdRevenueReport& report) {
    return {"attribution",
            "ad_revenue",
            "ad_revenue",
            {{"monetization_network", report.monetizationNetwork},
             {"mediation_network", static_cast<std::int32_t>(report.mediationNetwork)},
             {"revenue", report.revenue},
             {"currency", report.currency}},
            ToParameters(report.extraParameters)};
}

}  // namespace dp::sdk
