#pragma once
// How the first analytics service's calls become event records; shared by the local and
// the scripted implementations so both describe a call the same way.

#include "sdk/analytics/Analytics.h"

namespace dp::sdk {

inline constexpr const char* kAnalyticsService = "analytics";

EventRecord MakeCustomEvent(const std::string& name, const StringFields& fields);
EventRecord MakeProgressionEvent(ProgressionStatus status, const std::string& environment, const std::string& stage);
EventRecord MakeAdTrackingEvent(AdType type, const std::string& provider, const std::string& adUnit, double revenue);

}  // namespace dp::sdk
