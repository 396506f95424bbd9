/*
 * Pins down the exact names, values and order that AnalyticsCatalogue produces, since a renamed
 * event or a moved parameter would otherwise go unnoticed.
 */
#include "game/analytics/AnalyticsCatalogue.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace dp::game {
namespace {

TEST(AnalyticsCatalogue, AdImpressionParametersAreSixTypedEntriesInWireOrder) {
    sdk::MediationAdInfo info;
    info.adUnitIdentifier = "unit-7";
    info.adFormat = "MREC";
    info.networkName = "NetB";
    info.revenue = 0.00042;
    // Comparing whole vectors makes order and value type count as well as content. Text is wrapped
    // in std::string so that the entry holds a string and revenue stays a double.
    const std::vector<sdk::EventParameter> expected{
        {"ad_platform", std::string("AppLovin")}, {"ad_source", std::string("NetB")},
        {"ad_unit_name", std::string("unit-7")},  {"ad_format", std::string("MREC")},
        {"value", 0.00042},                       {"currency", std::string("USD")},
    };
    EXPECT_EQ(AnalyticsCatalogue::AdImpressionParameters(info), expected);
}

TEST(AnalyticsCatalogue, LevelEventNamesCarryTheLevelNumberInPlainDecimal) {
    EXPECT_EQ(AnalyticsCatalogue::LevelStartEvent(1), "LevelStart_1");
    EXPECT_EQ(AnalyticsCatalogue::LevelWinEvent(10), "LevelWin_10");
    EXPECT_EQ(AnalyticsCatalogue::LevelFailEvent(107), "LevelFail_107");
}

}  // namespace
}  // namespace dp::game
