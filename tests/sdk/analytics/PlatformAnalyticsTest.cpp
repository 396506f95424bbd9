/*
 * Covers the platform analytics interface in its local and scripted forms, and the scripted form
 * of the game analytics. The local form is checked through the JSON lines it leaves in a temporary
 * directory. The scripted forms keep calls and events in memory and finish asynchronous work only
 * when a test tells them to. Answers to dependency checks go through a TestQueue standing in for
 * the main thread, so a callback runs only while the test pumps or drains that queue.
 */
#include <gtest/gtest.h>

#include "sdk/analytics/LocalPlatformAnalytics.h"
#include "sdk/analytics/ScriptedAnalytics.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"
#include "sdk/analytics/TestSupport.h"

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;
namespace names = platform_analytics;

TEST(LocalPlatformAnalytics, WritesTypedParametersInOrder) {
    test::TempDir dir;
    LocalPlatformAnalyticsOptions options;
    options.dataDirectory = dir.Path();
    options.apiKey = "api-key-abc";
    auto analytics = LocalPlatformAnalytics::Create(options).value_or(nullptr);
    ASSERT_TRUE(analytics);

    analytics->SetAnalyticsCollectionEnabled(true);
    analytics->LogEvent(names::kEventLogin);
    analytics->LogEvent("LevelStart_3");
    analytics->LogEvent("progress", "percent", static_cast<double>(0.4f));
    // The plain int is written with type "int", while the std::int64_t below is written as "long".
    // The argument's C++ type decides, not its size.
    analytics->LogEvent(names::kEventPostScore, names::kParameterScore, 42);
    analytics->LogEvent(names::kEventJoinGroup, names::kParameterGroupId, "spoon_welders");
    // The values are spelled with their exact types because each one selects the type name written
    // to the file.
    analytics->LogEvent(names::kEventLevelUp, {{names::kParameterLevel, std::int64_t{5}},
                                               {names::kParameterCharacter, std::string("mrspoon")},
                                               {"hit_accuracy", static_cast<double>(3.14f)}});
    analytics->LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                          {"value", 0.0125},
                                          {"currency", std::string("USD")}});
    analytics->SetAnalyticsCollectionEnabled(false);
    // Dropped for good, not held back until collection is switched on again.
    analytics->LogEvent("dropped_while_disabled");
    // Still writes its line although collection is off, which is why the last event is a "reset".
    analytics->ResetAnalyticsData();

    const auto path = dir.Path() / LocalPlatformAnalytics::kFileName;
    const auto lines = test::ReadLines(path);
    for (const auto& line : lines) EXPECT_EQ(line.find("api-key-abc"), std::string::npos);
    const auto events = test::ReadEvents(path);
    // Seven logged events and the reset; the one logged while disabled is missing.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0]["service"], "analytics2");
    EXPECT_EQ(events[0]["name"], "login");
    EXPECT_TRUE(events[1]["parameters"].empty());
    // Looks at the raw text, because the spelling of the number is the point: 0.4f widened to
    // double is 0.4000000059604645, not 0.4.
    EXPECT_NE(lines[2].find(R"({"name":"percent","type":"double","value":0.4000000059604645})"), std::string::npos);
    EXPECT_EQ(events[3]["parameters"].dump(), R"([{"name":"score","type":"int","value":42}])");
    EXPECT_EQ(events[4]["parameters"].dump(), R"([{"name":"group_id","type":"string","value":"spoon_welders"}])");
    EXPECT_EQ(events[5]["name"], "level_up");
    EXPECT_EQ(events[5]["parameters"].dump(),
              R"([{"name":"level","type":"long","value":5},)"
              R"({"name":"character","type":"string","value":"mrspoon"},)"
              R"({"name":"hit_accuracy","type":"double","value":3.140000104904175}])");
    EXPECT_EQ(events[6]["parameters"][1]["value"].get<double>(), 0.0125);
    EXPECT_EQ(events[7]["kind"], "reset");
}

TEST(LocalPlatformAnalytics, DependencyCheckAnswersOnTheMainThread) {
    test::TempDir dir;
    test::TestQueue queue;
    struct Case {
        std::optional<DependencyStatus> forced;
        DependencyStatus expected;
    };
    // With nothing forced the check reports Available; a forced status is handed back unchanged.
    for (const Case& c : {Case{std::nullopt, DependencyStatus::Available},
                          Case{DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableUpdating}}) {
        LocalPlatformAnalyticsOptions options;
        options.dataDirectory = dir.Path();
        options.dispatcher = queue.Dispatcher();
        options.forcedDependencyStatus = c.forced;
        auto analytics = LocalPlatformAnalytics::Create(options).value_or(nullptr);
        std::optional<DependencyStatus> answer;
        std::thread::id answeredOn;
        // Captures locals of this loop pass by reference, so the answer has to arrive before the
        // pass ends. The pump below sees to that.
        analytics->CheckAndFixDependencies([&](DependencyStatus status) {
            answer = status;
            answeredOn = std::this_thread::get_id();
        });
        // Runs queued work on this thread until the answer is there, and fails the test if it does
        // not come.
        ASSERT_TRUE(queue.PumpUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected);
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
    }
}

// The numeric values are part of the contract: a status received as a plain number is cast
// straight to the enum, so reordering the enumerators would silently change its meaning.
TEST(DependencyStatus, NamesFollowThePlatformOrder) {
    const std::vector<std::pair<int, const char*>> expected = {
        {0, "Available"},           {1, "UnavailableDisabled"},       {2, "UnavailableInvalid"},
        {3, "UnavailableMissing"},  {4, "UnavailablePermission"},     {5, "UnavailableUpdateRequired"},
        {6, "UnavailableUpdating"}, {7, "UnavailableOther"},
    };
    for (const auto& [code, name] : expected) {
        EXPECT_EQ(DependencyStatusName(static_cast<DependencyStatus>(code)), name);
    }
}

TEST(ScriptedPlatformAnalytics, CheckAnsweredFromAnotherThreadContinuesOnMainThread) {
    test::TestQueue queue;
    ScriptedPlatformAnalytics analytics(queue.Dispatcher());
    std::vector<DependencyStatus> answers;
    analytics.CheckAndFixDependencies([&](DependencyStatus status) { answers.push_back(status); });
    EXPECT_EQ(analytics.PendingDependencyChecks(), 1u);
    // Returns true because a check was waiting. The join makes sure the answer is already queued
    // before the next line looks for it.
    std::thread([&] { EXPECT_TRUE(analytics.CompleteDependencyCheck(DependencyStatus::UnavailableOther)); }).join();
    // Completing the check only queues the callback. Running it directly would have called it on
    // the other thread.
    EXPECT_TRUE(answers.empty());
    queue.Drain();
    EXPECT_EQ(answers, std::vector<DependencyStatus>{DependencyStatus::UnavailableOther});
    // The single waiting check has been used up, so there is nothing left to answer.
    EXPECT_FALSE(analytics.CompleteDependencyCheck(DependencyStatus::Available));

    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("ignored");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("ad_impression", "value", 1.5);
    // Calls keeps every call in order, including the event logged while collection was off; Events
    // below holds only the one that counted.
    EXPECT_EQ(analytics.Calls(), (std::vector<std::string>{"CheckAndFixDependencies",
                                                           "SetAnalyticsCollectionEnabled(false)", "LogEvent(ignored)",
                                                           "SetAnalyticsCollectionEnabled(true)",
                                                           "LogEvent(ad_impression)"}));
    ASSERT_EQ(analytics.Events().size(), 1u);
    // The name and value form of LogEvent ends up as a one-element parameter list, with 1.5 kept
    // as a double.
    EXPECT_EQ(analytics.Events()[0].parameters[0], (EventParameter{"value", 1.5}));
}

TEST(ScriptedAnalytics, InitialisationFinishesWhenTheTestSays) {
    ScriptedAnalytics analytics;
    analytics.Initialize();
    // Started and finished are separate states here, so code that waits for the end of
    // initialisation can be tested in between.
    EXPECT_TRUE(analytics.IsInitialized());
    EXPECT_FALSE(analytics.HasFinishedInitializing());
    // Finishing from another thread is allowed; the join orders it before the check that follows.
    std::thread([&] { analytics.FinishInitializing(); }).join();
    EXPECT_TRUE(analytics.HasFinishedInitializing());
    analytics.TrackAdEvent(AdType::Banner, "net", "unit", 0.5);
    ASSERT_EQ(analytics.Events().size(), 1u);
    // The ad type comes first and is stored as its name, not as the enum's number.
    EXPECT_EQ(analytics.Events()[0].parameters[0], (EventParameter{"ad_type", std::string("Banner")}));
}

}  // namespace
}  // namespace dp::sdk
