/*
 * Drives ByteBrewManager through its public calls and compares the complete list of events that
 * reaches the analytics service, so an extra, missing or reordered event fails. Most tests use a
 * fixture with a scripted service: the first frame asks it to initialise, and Ready() then
 * finishes that and empties the event list. The order matters because ad reports sent earlier are
 * dropped. Small builders produce the expected parameter lists. The last tests use worlds of their
 * own for rounding, scene loads, a missing service and the JSON file that the local service
 * writes.
 */
#include "game/analytics/ByteBrewManager.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/analytics/AnalyticsTestSupport.h"
#include "sdk/analytics/AnalyticsEvents.h"
#include "sdk/analytics/LocalAnalytics.h"

namespace dp::game {
namespace {

using sdk::AdType;
using sdk::EventRecord;
using sdk::MakeAdTrackingEvent;
using sdk::MakeCustomEvent;
using sdk::StringFields;
using Events = std::vector<EventRecord>;

// The unit name is built before the format is moved from, so these two lines must keep their
// order. "INTER" gives the unit "unit-INTER".
sdk::MediationAdInfo Impression(std::string format, double revenue = 0.0125) {
    sdk::MediationAdInfo info;
    info.adUnitIdentifier = "unit-" + format;
    info.adFormat = std::move(format);
    info.networkName = "NetA";
    info.revenue = revenue;
    return info;
}

// Lists the seven parameters in the order the manager sends them. Location and environment are
// constants because the tests that use this map leave the manager's defaults in place.
StringFields AdMap(const std::string& type, const std::string& network, const std::string& unit,
                   const std::string& sublocation, const std::string& levelId) {
    return {{"ad_type", type},         {"network_name", network}, {"ad_unit_name", unit},
            {"sublocation", sublocation}, {"location", "LVL"},     {"environment", "Gameplay"},
            {"level_ID", levelId}};
}

// The counts travel as strings. The total is passed in and not summed, so a test can catch a total
// that disagrees with its parts.
StringFields LevelAd(const std::string& levelId, int total, int rewarded, int interstitial) {
    return {{"level_ID", levelId},
            {"total_ads", std::to_string(total)},
            {"rewarded", std::to_string(rewarded)},
            {"interstitial", std::to_string(interstitial)},
            {"location", "LVL"},
            {"environment", "Gameplay"}};
}

// The amount is the third parameter, and the source report test reads it by that index.
EventRecord Eco(const std::string& type, const std::string& sublocation, int amount) {
    return MakeCustomEvent("eco_detail", {{"eco_type", type},
                                          {"sublocation", sublocation},
                                          {"amount", std::to_string(amount)},
                                          {"location", "LVL"},
                                          {"environment", "Gameplay"}});
}

class ByteBrewManagerTest : public ::testing::Test {
protected:
    // The services must be registered before the frame runs, because the manager looks for the
    // analytics service on its first frame.
    void SetUp() override {
        sdks = test::ProvideScriptedSdks(world);
        manager = &world.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
        world.RunFrame(0.1f);  // first frame: asks the service to initialise
    }

    // The manager after the service has finished initialising, with a clean event list.
    ByteBrewManager& Ready() {
        // Finishing the initialisation opens the way for ad reports. Calling this again empties
        // the event list but leaves the manager's level number and counters as they are.
        sdks.analytics->FinishInitializing();
        sdks.analytics->ClearEvents();
        return *manager;
    }

    World world;
    test::ScriptedSdks sdks;
    // The world owns the component; this is only a pointer into it.
    ByteBrewManager* manager = nullptr;
};

TEST_F(ByteBrewManagerTest, FirstFrameInitialisesTheServiceOnlyWhenItIsNotAlready) {
    EXPECT_EQ(sdks.analytics->InitializeCalls(), 1);

    // A second world has a service that was initialised beforehand, so a needless request from the
    // manager would raise the count to 2.
    World other;
    auto analytics = std::make_shared<sdk::ScriptedAnalytics>();
    analytics->Initialize();
    other.Provide<sdk::Analytics>(analytics);
    other.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
    other.RunFrame(0.1f);
    EXPECT_EQ(analytics->InitializeCalls(), 1);  // only the test's own call
}

// Each of the two calls sends a tracking event and a custom one, so one paid impression yields
// four events and its tracking event appears twice.
TEST_F(ByteBrewManagerTest, PaidInterstitialAndRewardSendTrackingAndBothCustomEventsWithTheAdMap) {
    ByteBrewManager& m = Ready();
    // The ad detail becomes the name of the first custom event, while the location goes into the
    // "sublocation" parameter and not into "location".
    m.SetCurrentAdDetail("gameplay_ad_detail");
    m.SetCurrentLocation("pause_ad");
    const sdk::MediationAdInfo inter = Impression("INTER", 0.02);
    const sdk::MediationAdInfo reward = Impression("REWARDED", 0.05);

    // The mediation manager's order for one paid impression.
    m.LogAdsAnaytics(AdType::Interstitial, inter);
    m.LogAdsType(AdType::Interstitial, inter);
    m.LogAdsAnaytics(AdType::Reward, reward);
    m.LogAdsType(AdType::Reward, reward);

    const Events expected{
        MakeAdTrackingEvent(AdType::Interstitial, "NetA", "unit-INTER", 0.02),
        MakeCustomEvent("gameplay_ad_detail", AdMap("Interstitial", "NetA", "unit-INTER", "pause_ad", "100")),
        MakeAdTrackingEvent(AdType::Interstitial, "NetA", "unit-INTER", 0.02),
        MakeCustomEvent("InterstialAd", AdMap("Interstitial", "NetA", "unit-INTER", "pause_ad", "100")),
        MakeAdTrackingEvent(AdType::Reward, "NetA", "unit-REWARDED", 0.05),
        MakeCustomEvent("gameplay_ad_detail", AdMap("Reward", "NetA", "unit-REWARDED", "pause_ad", "100")),
        MakeAdTrackingEvent(AdType::Reward, "NetA", "unit-REWARDED", 0.05),
        MakeCustomEvent("RewardedAd", AdMap("Reward", "NetA", "unit-REWARDED", "pause_ad", "100")),
    };
    EXPECT_EQ(sdks.analytics->Events(), expected);
}

TEST_F(ByteBrewManagerTest, AdDetailEventHasAnEmptyNameAndSublocationUntilTheyAreSet) {
    ByteBrewManager& m = Ready();
    m.LogAdsAnaytics(AdType::Interstitial, Impression("INTER"));
    ASSERT_EQ(sdks.analytics->Events().size(), 2u);
    // Index 0 holds the tracking event. The custom event is still sent when no detail was set,
    // with an empty name.
    EXPECT_EQ(sdks.analytics->Events()[1],
              MakeCustomEvent("", AdMap("Interstitial", "NetA", "unit-INTER", "", "100")));
}

TEST_F(ByteBrewManagerTest, LevelIdIsTheLevelNumberPlusOneHundredEverywhere) {
    // The value -3 shows that the offset is a plain addition without a lower limit: it gives "97".
    for (const auto& [levelNo, levelId] : std::vector<std::pair<int, std::string>>{{0, "100"}, {7, "107"}, {-3, "97"}}) {
        // Empties the list on each round, so the indexes below start from 0 again.
        ByteBrewManager& m = Ready();
        m.CurrentLevelNo = levelNo;
        m.LogAdsType(AdType::Reward, Impression("REWARDED"));
        m.LogTotalAdsEventGamePlay();
        m.ProgressionEventLevelStart();
        const Events events = sdks.analytics->Events();
        // LogAdsType sends two events, the level report one and the level start one.
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[1], MakeCustomEvent("RewardedAd", AdMap("Reward", "NetA", "unit-REWARDED", "", levelId)));
        // The counts stay at zero although a reward ad was reported, because LogAdsType does not
        // count.
        EXPECT_EQ(events[2], MakeCustomEvent("level_ad", LevelAd(levelId, 0, 0, 0)));
        EXPECT_EQ(events[3], sdk::MakeProgressionEvent(sdk::ProgressionStatus::Started, "Levels", levelId));
    }
}

TEST_F(ByteBrewManagerTest, BannerImpressionIsTrackedOnlyAndCountsNothing) {
    ByteBrewManager& m = Ready();
    const sdk::MediationAdInfo banner = Impression("BANNER", 0.001);
    m.LogAdsAnaytics(AdType::Banner, banner);
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeAdTrackingEvent(AdType::Banner, "NetA", "unit-BANNER", 0.001)}));
    m.LogAdsType(AdType::Banner, banner);
    // The second call adds one more tracking event and no custom event, so the list grows from 1
    // to 2.
    EXPECT_EQ(sdks.analytics->Events().size(), 2u);
    sdks.analytics->ClearEvents();
    m.LogTotalAdsEventGamePlay();
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeCustomEvent("level_ad", LevelAd("100", 0, 0, 0))}));
}

TEST_F(ByteBrewManagerTest, LevelAdCountsImpressionsUntilReset) {
    ByteBrewManager& m = Ready();
    m.LogAdsAnaytics(AdType::Interstitial, Impression("INTER"));
    m.LogAdsAnaytics(AdType::Interstitial, Impression("INTER"));
    m.LogAdsAnaytics(AdType::Reward, Impression("REWARDED"));
    m.LogAdsType(AdType::Reward, Impression("REWARDED"));  // sends, but does not count
    sdks.analytics->ClearEvents();
    m.LogTotalAdsEventGamePlay();
    // Two interstitials and one reward went through LogAdsAnaytics, which gives 3 in total, 1
    // rewarded and 2 interstitial.
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeCustomEvent("level_ad", LevelAd("100", 3, 1, 2))}));

    // AdWatched counts without needing an impression. The reward raises the total to 4 and the
    // rewarded count to 2, and the banner changes nothing.
    m.AdWatched(AdType::Reward);
    m.AdWatched(AdType::Banner);
    sdks.analytics->ClearEvents();
    m.LogTotalAdsEventGamePlay();
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeCustomEvent("level_ad", LevelAd("100", 4, 2, 2))}));

    // Switching the ad detail also clears the counters, so the single interstitial that follows is
    // reported as 1 and not as 5.
    m.SetNewAdDetailInfo("mainmenu_ad_detail", "main_menu");
    EXPECT_EQ(m.currentAdDetail, "mainmenu_ad_detail");
    EXPECT_EQ(m.currentEnvironment, "main_menu");
    m.AdWatched(AdType::Interstitial);
    sdks.analytics->ClearEvents();
    m.LogTotalAdsEventGamePlay();
    // The level report still says "Gameplay" here, although currentEnvironment is now "main_menu".
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeCustomEvent("level_ad", LevelAd("100", 1, 0, 1))}));

    m.ResetAds();
    sdks.analytics->ClearEvents();
    m.LogTotalAdsEventGamePlay();
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeCustomEvent("level_ad", LevelAd("100", 0, 0, 0))}));
}

TEST_F(ByteBrewManagerTest, AdReportsBeforeTheServiceFinishedInitialisingAreDroppedUncounted) {
    // Initialise was asked for, but has not finished.
    manager->LogAdsAnaytics(AdType::Interstitial, Impression("INTER"));
    manager->LogAdsType(AdType::Interstitial, Impression("INTER"));
    // The direct-network variants wait for the service in the same way as the mediated ones.
    manager->LogAdsAnaytics_Admobe(AdType::Reward, {"AdMob Network", "src-1"}, 1000);
    manager->LogAdsType_Admobe(AdType::Reward, {"AdMob Network", "src-1"}, 1000);
    EXPECT_TRUE(sdks.analytics->Events().empty());

    // Every other event goes out whatever the service's state.
    manager->LogTotalAdsEventGamePlay();
    manager->AnalyticEvent("menu_opened");
    // The zeros show that the dropped reports were not counted either, and an event without
    // parameters is sent with an empty list.
    EXPECT_EQ(sdks.analytics->Events(),
              (Events{MakeCustomEvent("level_ad", LevelAd("100", 0, 0, 0)), MakeCustomEvent("menu_opened", {})}));
}

// The direct network reports millionths as an integer, and the manager divides them as floats. The
// expected numbers therefore carry the rounding of single precision.
TEST_F(ByteBrewManagerTest, DirectNetworkPaidValueIsConvertedInSinglePrecision) {
    ByteBrewManager& m = Ready();
    // The first field ends up as the network name, and the second takes the place of the ad unit
    // name.
    const DirectAdapterResponse adapter{"AdMob Network", "ca-src-5450213213286189855"};
    m.LogAdsAnaytics_Admobe(AdType::Interstitial, adapter, 1234567);
    m.LogAdsType_Admobe(AdType::Interstitial, adapter, 1234567);

    const double revenue = 1.2345670461654663;  // float(1234567) / 1e6f, widened
    // Confirms the literal against the same float arithmetic first, so a wrong constant is not
    // mistaken for an error in the manager.
    ASSERT_EQ(static_cast<double>(1234567.0f / 1000000.0f), revenue);
    const StringFields map = AdMap("Interstitial", "AdMob Network", "ca-src-5450213213286189855", "", "100");
    EXPECT_EQ(sdks.analytics->Events(),
              (Events{MakeAdTrackingEvent(AdType::Interstitial, "AdMob Network", "ca-src-5450213213286189855", revenue),
                      MakeCustomEvent("", map),
                      MakeAdTrackingEvent(AdType::Interstitial, "AdMob Network", "ca-src-5450213213286189855", revenue),
                      MakeCustomEvent("InterstialAd", map)}));
    sdks.analytics->ClearEvents();
    m.LogTotalAdsEventGamePlay();
    // Both calls reported the same impression, but only LogAdsAnaytics_Admobe counts it, hence 1.
    EXPECT_EQ(sdks.analytics->Events(), (Events{MakeCustomEvent("level_ad", LevelAd("100", 1, 0, 1))}));
}

TEST_F(ByteBrewManagerTest, SourceReportSendsEveryCounterInOrderThenClearsThem) {
    ByteBrewManager& m = Ready();
    // CashPack is added first but expected last, because the report follows a fixed order and not
    // the order of the additions.
    m.AddSource(Sources::CashPack, 250);
    m.AddSource(Sources::Tea_Break, 3);
    m.AddSource(Sources::Tea_Break, 4);
    m.AddSource(static_cast<Sources>(6), 99);  // outside the enumeration: ignored
    m.LogSourceData(12);
    // Tea_Break is the sum 3 + 4 = 7. Counters that were never touched are sent as 0, so a report
    // has six events in every case, and the argument 12 shows up in none of them.
    EXPECT_EQ(sdks.analytics->Events(),
              (Events{Eco("source", "Tea_Break", 7), Eco("source", "RewardedAd", 0), Eco("source", "CashierTable", 0),
                      Eco("source", "MonitorTable", 0), Eco("source", "UsherTable", 0),
                      Eco("source", "CashPack", 250)}));

    sdks.analytics->ClearEvents();
    // Sends six events, as many as there are source counters, and all amounts are 0 because the
    // previous report cleared them.
    m.logSinkSourceData(12);
    const Events events = sdks.analytics->Events();
    ASSERT_EQ(events.size(), 6u);
    for (const EventRecord& e : events) EXPECT_EQ(e.parameters[2].value, sdk::ParameterValue(std::string("0")));
}

TEST_F(ByteBrewManagerTest, SinkReportSendsFiveCountersAndSingleReportsLeaveCountersAlone) {
    ByteBrewManager& m = Ready();
    // Negative amounts are kept as they are, and the report below shows -40.
    m.AddSinks(Sinks::UpGradeRoom, -40);
    m.AddSinks(Sinks::BuyUsherTableTable, 2);
    // A value below the enumeration is ignored, just as one above it is for sources.
    m.AddSinks(static_cast<Sinks>(-1), 5);
    // The single reports send exactly the amount they are given, negative ones included. The 15
    // and the -2 do not appear in the counter reports that follow.
    m.LogSinkData("shop", 15, 1);
    m.LogSingleSourceData("chest", -2, 1);
    m.LogMultiSinkData(1);
    // The second report shows that the first one cleared the counters, as 2 and -40 have become 0.
    m.LogMultiSinkData(1);
    EXPECT_EQ(sdks.analytics->Events(),
              (Events{Eco("sink", "shop", 15), Eco("source", "chest", -2), Eco("sink", "BuyCashierTable", 0),
                      Eco("sink", "BuyMonitorTable", 0), Eco("sink", "BuyUsherTableTable", 2),
                      Eco("sink", "BuyBench", 0), Eco("sink", "UpGradeRoom", -40), Eco("sink", "BuyCashierTable", 0),
                      Eco("sink", "BuyMonitorTable", 0), Eco("sink", "BuyUsherTableTable", 0),
                      Eco("sink", "BuyBench", 0), Eco("sink", "UpGradeRoom", 0)}));
}

// Signed overflow is undefined in C++, so the addition must not be done as a plain int sum. The
// largest int plus 1 has to come out as the smallest int.
TEST_F(ByteBrewManagerTest, CountersWrapInsteadOfOverflowing) {
    ByteBrewManager& m = Ready();
    m.AddSource(Sources::CashPack, std::numeric_limits<int>::max());
    m.AddSource(Sources::CashPack, 1);
    m.LogSourceData(0);
    // CashPack is the last counter in the report, so back() picks its event.
    EXPECT_EQ(sdks.analytics->Events().back(), Eco("source", "CashPack", std::numeric_limits<int>::min()));
}

TEST_F(ByteBrewManagerTest, ProgressionEventsCarryStatusEnvironmentAndStage) {
    ByteBrewManager& m = *manager;  // not initialised: progression is sent anyway
    m.CurrentLevelNo = 4;
    m.ProgressionEventLevelStart();
    m.ProgressionEventLevelComplete();
    m.ProgressionEventLevelFail();
    // Level 4 is sent as stage "104", with "Levels" as the environment in all three events.
    EXPECT_EQ(sdks.analytics->Events(),
              (Events{sdk::MakeProgressionEvent(sdk::ProgressionStatus::Started, "Levels", "104"),
                      sdk::MakeProgressionEvent(sdk::ProgressionStatus::Completed, "Levels", "104"),
                      sdk::MakeProgressionEvent(sdk::ProgressionStatus::Failed, "Levels", "104")}));
}

TEST(ByteBrewManagerTime, CompletionTimeRoundsHalfToEven) {
    World world;
    test::ProvideScriptedSdks(world);
    ByteBrewManager& m = world.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
    // Half-second frames add up exactly in game time: 0.5, 2.5, 92.5, 93, 93.5, 94.5 s.
    const std::vector<std::pair<int, std::string>> steps{{1, "0"}, {4, "2"}, {180, "92"}, {1, "93"}, {1, "94"}, {2, "94"}};
    // The frame counts add up from step to step. For example, 1 + 4 + 180 frames of half a second
    // make 92.5 s.
    for (const auto& [frames, expected] : steps) {
        test::RunFrames(world, frames, 0.5f);
        EXPECT_EQ(m.GetCompletionTime(), expected) << world.GetTime().TimeSeconds() << " s";
    }
}

TEST(ByteBrewManagerInstance, LaterCopyRemovesItselfAndTheFirstSurvivesSceneLoads) {
    World world;
    test::ScriptedSdks sdks = test::ProvideScriptedSdks(world);
    ByteBrewManager* first = nullptr;
    world.RegisterScene("MainMenu", 1, [&](World& w) {
        ByteBrewManager& m = w.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
        // MainMenu is loaded twice, so only the first build may set the pointer; otherwise it
        // would refer to the copy that removes itself.
        if (first == nullptr) first = &m;
    });
    world.RegisterScene("GamePlay", 4, [](World& w) { w.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>(); });
    ASSERT_TRUE(world.LoadSceneNow("MainMenu"));
    EXPECT_EQ(ByteBrewManager::Instance.Get(), first);
    first->CurrentLevelNo = 9;

    for (const char* scene : {"GamePlay", "MainMenu"}) {
        world.LoadScene(scene);
        // The requested load and the removal of the copy take effect during these frames.
        test::RunFrames(world, 2);
        EXPECT_EQ(world.FindObjectsOfType<ByteBrewManager>().size(), 1u) << scene;
        EXPECT_EQ(ByteBrewManager::Instance.Get(), first) << scene;
    }
    // The level number set after the first load is still there, which shows that the state
    // survived along with the object.
    EXPECT_EQ(ByteBrewManager::Instance->CurrentLevelNo, 9);
    EXPECT_EQ(sdks.analytics->InitializeCalls(), 1);  // the copies never reached their first frame
}

TEST(ByteBrewManagerServices, MissingAnalyticsServiceWritesOneErrorLineAndDropsEvents) {
    // Declared before the world, so it is already capturing when the manager looks for its service
    // and is still there when the world is destroyed.
    LogCapture log;
    World world;
    ByteBrewManager& m = world.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
    // Two frames show that the error is not repeated on each frame. The three calls after them
    // must not add a line either.
    test::RunFrames(world, 2);
    m.AnalyticEvent("x");
    m.LogAdsAnaytics(AdType::Reward, Impression("REWARDED"));
    m.LogSourceData(0);
    const std::vector<std::string> errors = log.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ByteBrewManager"), std::string::npos);
    EXPECT_NE(errors[0].find("sdk::Analytics"), std::string::npos);
}

// Through the local service: what lands in the data directory is one JSON object per line,
// with names, parameter order and types as sent.
TEST(ByteBrewManagerEventFile, LocalServiceWritesValidJsonLinesInOrder) {
    test::TempDir dir;
    {
        // The inner scope destroys the world and the service before the file is read, so the
        // writer has finished with it by then.
        World world;
        sdk::LocalAnalyticsOptions options;
        options.dataDirectory = dir.Path();
        auto created = sdk::LocalAnalytics::Create(options);
        ASSERT_TRUE(created) << created.error();
        std::shared_ptr<sdk::Analytics> analytics = std::move(*created);
        world.Provide<sdk::Analytics>(analytics);
        ByteBrewManager& m = world.CreateObject("ByteBrewManager").AddComponent<ByteBrewManager>();
        world.RunFrame(0.1f);  // initialises the local service, which finishes at once
        m.SetCurrentAdDetail("gameplay_ad_detail");
        m.CurrentLevelNo = 2;
        // This call sends two events and counts the impression. The next one also sends two but
        // counts nothing.
        m.LogAdsAnaytics(AdType::Interstitial, Impression("INTER", 0.0125));
        m.LogAdsType_Admobe(AdType::Reward, {"AdMob Network", "src-9"}, 1234567);
        m.ProgressionEventLevelComplete();
        m.LogTotalAdsEventGamePlay();
    }

    const std::vector<std::string> lines = test::ReadLines(dir.Path() / sdk::LocalAnalytics::kFileName);
    // Two events for the interstitial, two for the direct reward, one for the progression and one
    // for the level report make six.
    ASSERT_EQ(lines.size(), 6u);
    std::vector<nlohmann::json> events;
    for (const std::string& line : lines) {
        // With exceptions turned off, a bad line comes back as a discarded value, and the
        // assertion can then print that line.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ASSERT_TRUE(j.is_object()) << line;
        events.push_back(std::move(j));
    }
    auto names = [](const nlohmann::json& event) {
        std::vector<std::string> out;
        for (const auto& p : event["parameters"]) out.push_back(p["name"].get<std::string>());
        return out;
    };
    using Names = std::vector<std::string>;

    EXPECT_EQ(events[0]["kind"], "ad_tracking");
    EXPECT_EQ(names(events[0]), (Names{"ad_type", "provider", "ad_unit", "revenue"}));
    // Revenue keeps its numeric type in the file, while the custom events below carry strings
    // only, even for level_ID.
    EXPECT_EQ(events[0]["parameters"][3]["type"], "double");
    EXPECT_EQ(events[0]["parameters"][3]["value"].get<double>(), 0.0125);

    EXPECT_EQ(events[1]["kind"], "custom");
    EXPECT_EQ(events[1]["name"], "gameplay_ad_detail");
    EXPECT_EQ(names(events[1]),
              (Names{"ad_type", "network_name", "ad_unit_name", "sublocation", "location", "environment", "level_ID"}));
    for (const auto& p : events[1]["parameters"]) EXPECT_EQ(p["type"], "string") << p.dump();
    EXPECT_EQ(events[1]["parameters"][6]["value"], "102");

    // Index 2 is the tracking event of the direct reward, with the value converted in single
    // precision.
    EXPECT_EQ(events[2]["parameters"][3]["value"].get<double>(), 1.2345670461654663);
    EXPECT_EQ(events[3]["name"], "RewardedAd");
    EXPECT_EQ(events[3]["parameters"][1]["value"], "AdMob Network");

    EXPECT_EQ(events[4]["kind"], "progression");
    // The progression parameters are status, environment and stage, so index 2 holds level 2 as
    // "102".
    EXPECT_EQ(events[4]["parameters"][0]["value"], "Completed");
    EXPECT_EQ(events[4]["parameters"][2]["value"], "102");

    EXPECT_EQ(events[5]["name"], "level_ad");
    EXPECT_EQ(names(events[5]), (Names{"level_ID", "total_ads", "rewarded", "interstitial", "location", "environment"}));
    // Only the interstitial was counted, because LogAdsType_Admobe reports the reward without
    // adding to the total.
    EXPECT_EQ(events[5]["parameters"][1]["value"], "1");
}

}  // namespace
}  // namespace dp::game
