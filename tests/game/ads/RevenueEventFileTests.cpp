// Revenue reports as the local analytics and attribution services write them: read back
// from their event files in a throw-away data directory, with names, order and types.

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AdsTestSupport.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/FbAnalytics.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/analytics/LocalPlatformAnalytics.h"
#include "sdk/attribution/LocalAttribution.h"

namespace dp::game::test {
namespace {

// Blank lines are skipped, and a file that cannot be opened gives an empty list. A malformed line
// makes parse throw, which fails the test that is reading.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Reduces each parameter to a [name, type] pair and keeps the order, so names, types and order can
// be compared in one step without the values. Starting from an array gives [] and not null when
// there are no parameters.
nlohmann::json Parameters(const nlohmann::json& parameters) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : parameters) out.push_back({p["name"], p["type"]});
    return out;
}

class RevenueFileTest : public AdsTest {
protected:
    // The ad side uses the fixture's objects, which the test drives by hand. The three reporting
    // services are the local ones, all writing to the same temporary directory.
    void ProvideServices() override {
        world.Provide<sdk::MediationSdk>(mediation);
        world.Provide<sdk::DirectAdNetwork>(direct);
        world.Provide<sdk::ConsentSdk>(consent);
        auto an = sdk::LocalAnalytics::Create({dir.Path(), "game", "game-key", "", {}, {}, {}});
        ASSERT_TRUE(an) << an.error();
        world.Provide<sdk::Analytics>(std::shared_ptr<sdk::Analytics>(std::move(*an)));
        sdk::LocalPlatformAnalyticsOptions platformOptions;
        platformOptions.dataDirectory = dir.Path();
        // Continuations of this service go to the world's main-thread queue, so the test has to
        // run frames for them to arrive.
        platformOptions.dispatcher = world.MainThread().MakeDispatcher();
        auto pa = sdk::LocalPlatformAnalytics::Create(platformOptions);
        ASSERT_TRUE(pa) << pa.error();
        world.Provide<sdk::PlatformAnalytics>(std::shared_ptr<sdk::PlatformAnalytics>(std::move(*pa)));
        auto at = sdk::LocalAttribution::Create({dir.Path(), "app-token", "", {}, {}, {}});
        ASSERT_TRUE(at) << at.error();
        world.Provide<sdk::Attribution>(std::shared_ptr<sdk::Attribution>(std::move(*at)));
    }

    TempDir dir;
};

// Sends three payments in a fixed order: mediated interstitial, mediated rewarded, direct
// rewarded. The indexes into the attribution file below depend on that order.
TEST_F(RevenueFileTest, MediationAndDirectRevenueAreWrittenWithTheirParameters) {
    BuildPackage();
    world.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
    world.CreateObject("FbAnalytics").AddComponent<FbAnalytics>();
    Frames(1);
    InitializeMediation();

    // Before the second service is ready: no "ad_impression", everything else.
    FbAnalytics::instance->firebaseInitialized = false;
    // This impression should reach attribution and the first analytics service but leave no
    // "ad_impression" behind.
    mediation->DeliverRevenue(AdFormat::Interstitial, {"med-inter", "INTER", "Net Alpha", "", "", "", 0.004, "estimated"});
    FbAnalytics::instance->firebaseInitialized = true;
    mediation->DeliverRevenue(AdFormat::Rewarded, {"med-rewarded", "REWARDED", "Net Beta", "", "", "", 0.0125, "estimated"});
    Wrapper()._rewarded->LoadAd();
    // Finishes the load requested on the line before and raises the paid event on the resulting
    // ad. The amount is in millionths, so 1234567 stands for about 1.23 USD.
    direct->CompleteNextLoad()->Events().paid.Invoke(sdk::DirectAdValue{1234567, "USD", {}});
    // Lets work queued for the main thread run before the files are read.
    Frames(1);

    std::vector<nlohmann::json> impressions;  // the service also holds the wrapper's login event
    for (const auto& event : ReadLines(dir.Path() / sdk::LocalPlatformAnalytics::kFileName))
        if (event["name"] == "ad_impression") impressions.push_back(event);
    // Three payments give one impression here: the interstitial came while the flag was off, and
    // the direct payment sends none.
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0]["name"], "ad_impression");
    // JSON arrays compare element by element, so a changed order fails just as a changed name or
    // type does.
    EXPECT_EQ(Parameters(impressions[0]["parameters"]),
              nlohmann::json::parse(R"([["ad_platform","string"],["ad_source","string"],["ad_unit_name","string"],
                                        ["ad_format","string"],["value","double"],["currency","string"]])"));
    EXPECT_EQ(impressions[0]["parameters"][1]["value"], "Net Beta");
    EXPECT_EQ(impressions[0]["parameters"][4]["value"], 0.0125);

    // Attribution gets all three payments whatever the state of the flag: index 1 is the mediated
    // rewarded ad and index 2 the direct one.
    const auto reports = ReadLines(dir.Path() / sdk::LocalAttribution::kFileName);
    ASSERT_EQ(reports.size(), 3u);
    const std::string text = reports[2].dump();
    // The amount is divided in single precision and then widened, which gives 1.2345670461654663
    // and not 1.234567.
    EXPECT_NE(text.find("1.2345670461654663"), std::string::npos) << text;
    EXPECT_NE(text.find("Admob"), std::string::npos) << text;
    EXPECT_NE(reports[1].dump().find("Net Beta"), std::string::npos);
    ASSERT_TRUE(reports[1].contains("extra"));
    EXPECT_EQ(reports[1]["extra"][0]["name"], "ad_unit");
    EXPECT_EQ(reports[1]["extra"][1]["name"], "ad_type");
    EXPECT_EQ(reports[1]["extra"][1]["value"], "REWARDED");

    // The first analytics service: per impression two ad-tracking events and two custom ones.
    int tracking = 0, interEvents = 0, rewardedEvents = 0;
    for (const auto& event : ReadLines(dir.Path() / sdk::LocalAnalytics::kFileName)) {
        if (event["kind"] == "ad_tracking") ++tracking;
        if (event["name"] == "InterstialAd") ++interEvents;
        // A "RewardedAd" event without parameters is not counted, so only the one describing an
        // impression adds to the total.
        if (event["name"] == "RewardedAd" && !event["parameters"].empty()) ++rewardedEvents;
    }
    // Two mediated impressions at two events each make 4, so the direct payment adds no tracking
    // event here.
    EXPECT_EQ(tracking, 4);
    EXPECT_EQ(interEvents, 1);
    EXPECT_EQ(rewardedEvents, 1);
}

}  // namespace
}  // namespace dp::game::test
