/*
 * Builds event records from three kinds of call, fixing the kind, the parameter order and the
 * value types; extra stays unset, so the written line has no "extra" key.
 */
#include "sdk/analytics/AnalyticsEvents.h"

namespace dp::sdk {

EventRecord MakeCustomEvent(const std::string& name, const StringFields& fields) {
    return {kAnalyticsService, "custom", name, ToParameters(fields), std::nullopt};
}

// The status name is wrapped in std::string because a string_view does not convert to one
// implicitly.
EventRecord MakeProgressionEvent(ProgressionStatus status, const std::string& environment, const std::string& stage) {
    return {kAnalyticsService,
            "progression",
            "progression",
            {{"status", std::string(ProgressionStatusName(status))}, {"environment", environment}, {"stage", stage}},
            std::nullopt};
}

// Revenue is passed on as a double, so its parameter is typed "double" while the other three are
// "string".
EventRecord MakeAdTrackingEvent(AdType type, const std::string& provider, const std::string& adUnit, double revenue) {
    return {kAnalyticsService,
            "ad_tracking",
            "ad_tracking",
            {{"ad_type", std::string(AdTypeName(type))},
             {"provider", provider},
             {"ad_unit", adUnit},
             {"revenue", revenue}},
            std::nullopt};
}

}  // namespace dp::sdk
