/*
 * Turns the ad type and progression status codes into the fixed text that event parameters carry;
 * neither switch has a default, so a compiler can warn when an enumerator is added without a name.
 */
#include "sdk/analytics/Analytics.h"

namespace dp::sdk {

std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::Interstitial: return "Interstitial";
        case AdType::Reward: return "Reward";
        case AdType::Banner: return "Banner";
    }
    return "Unknown";  // a code cast in from outside the enumeration
}

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Started: return "Started";
        case ProgressionStatus::Completed: return "Completed";
        case ProgressionStatus::Failed: return "Failed";
    }
    return "Unknown";
}

}  // namespace dp::sdk
