/*
 * Turns an impression record or a level number into the names and parameters of analytics events,
 * with static functions that keep no state.
 */
#include "game/analytics/AnalyticsCatalogue.h"

namespace dp::game {

std::vector<sdk::EventParameter> AnalyticsCatalogue::AdImpressionParameters(const sdk::MediationAdInfo& impression) {
    return {{"ad_platform", std::string("AppLovin")},
            {"ad_source", impression.networkName},
            {"ad_unit_name", impression.adUnitIdentifier},
            {"ad_format", impression.adFormat},
            {"value", impression.revenue},
            {"currency", std::string("USD")}};
}

// The number is appended as given, without padding: 7 becomes "LevelStart_7". The caller has
// already added 1 to the index.
std::string AnalyticsCatalogue::LevelStartEvent(int levelNumber) { return "LevelStart_" + std::to_string(levelNumber); }

std::string AnalyticsCatalogue::LevelWinEvent(int levelNumber) { return "LevelWin_" + std::to_string(levelNumber); }

std::string AnalyticsCatalogue::LevelFailEvent(int levelNumber) { return "LevelFail_" + std::to_string(levelNumber); }

}  // namespace dp::game
