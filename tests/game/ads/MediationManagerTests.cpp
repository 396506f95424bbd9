// The mediation manager: start-up order, what is refused before initialisation, reloads
// and AdShown after closes, banners, the reward hand-over and the revenue reports.

#include <thread>

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "game/analytics/ByteBrewManager.h"
#include "game/analytics/FbAnalytics.h"

namespace dp::game::test {
namespace {

// Exercises the mediation manager, directly and through the facade, against a fake SDK that
// records its calls. The tests clear the recorded calls after start-up, act, and compare what is
// left, so both the order and the absence of extra calls are checked. SDK events come back through
// the fake's Deliver functions; reloads follow within that call, while rewards wait for a frame
// and AdShown for a timer. MediationRevenueTest extends the same fixture with the analytics
// components that receive paid impressions.
class MediationTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        BuildPackage();
    }
    // Joins operation and unit id with a space and leaves the space out when there is no id, so
    // "InitializeSdk" compares as a bare word.
    std::vector<std::string> MediationOps() const {
        std::vector<std::string> ops;
        for (const auto& call : mediation->Calls()) ops.push_back(call.operation + (call.adUnitId.empty() ? "" : " " + call.adUnitId));
        return ops;
    }
};

TEST_F(MediationTest, InitialisesTwoSecondsAfterItsFirstFrameThenLoadsBothSources) {
    // 1.8 s and 2.2 s enclose the two-second delay with room for the frame step on both sides.
    RunFor(1.8);
    EXPECT_TRUE(mediation->Calls().empty());
    RunFor(0.4);
    // The exact order counts: consent and key are handed over before InitializeSdk.
    EXPECT_EQ(MediationOps(), (std::vector<std::string>{"SetHasUserConsent", "SetSdkKey", "InitializeSdk"}));
    EXPECT_EQ(mediation->SdkKey(), "secret-sdk-key");
    EXPECT_TRUE(direct->LoadRequests().empty()) << "direct units wait for the mediation SDK";

    // Drops the three start-up calls, so the next comparison holds only what completing the
    // initialisation caused.
    mediation->ClearCalls();
    mediation->CompleteInitialization();
    EXPECT_TRUE(Max().InitSucceded);
    EXPECT_EQ(MediationOps(), (std::vector<std::string>{"LoadInterstitial med-inter", "LoadRewardedAd med-rewarded",
                                                        "LoadAppOpenAd med-appopen"}));
    const auto loads = direct->LoadRequests();
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].format, AdFormat::Interstitial);
    EXPECT_EQ(loads[1].format, AdFormat::Rewarded);
    EXPECT_EQ(loads[2].format, AdFormat::AppOpen);
    EXPECT_EQ(loads[3].format, AdFormat::RewardedInterstitial);
    for (const char* line : {"Tobren Load Max Inter", "Tobren Load Admob Inter", "Tobren Load Max RWD",
                             "Tobren Load Admob RWD", "Tobren Load Max AO", "Tobren Load Admob AO"})
        EXPECT_TRUE(log.Contains(LogChannel::Info, line)) << line;

    // A repeated notification must not subscribe the reports twice.
    mediation->CompleteInitialization();
    mediation->DeliverRevenue(AdFormat::Interstitial, {"med-inter", "INTER", "Net", "", "", "", 0.01, "estimated"});
    // With a second subscription the single impression would be reported twice and the count would
    // be 2.
    EXPECT_EQ(attribution->Reports().size(), 1u);
}

TEST_F(MediationTest, BeforeInitialisationEverythingIsRefused) {
    // Ads are marked ready in all three formats, so the refusals below come from the missing
    // initialisation and not from a lack of ads.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
        mediation->SetReady(format, format == AdFormat::Interstitial ? "med-inter"
                                    : format == AdFormat::Rewarded   ? "med-rewarded"
                                                                     : "med-appopen",
                            true);
    EXPECT_FALSE(Max().MaxInterstitialAvailable());
    EXPECT_FALSE(Max().IsRewardedVideoAvailable());
    EXPECT_FALSE(Max().MaxAppOpenAvailable());
    // A refused call also leaves out the load it would otherwise request, which is why the
    // recorded list has to stay completely empty.
    Max().ShowInterstitial();
    Max().ShowRewardedVideo([] {});
    Max().ShowAppOpen();
    Max().ShowBanner(1);
    Max().HideBanner();
    Max().ShowRectBanner(6);
    Max().HideRectBanner();
    EXPECT_TRUE(mediation->Calls().empty());

    // The facade falls through to the next source.
    Switches().isAdmobEnable = true;
    int rewards = 0;
    // The direct units are first loaded when mediation completes, so the direct source is empty
    // too and the request ends at the notice even with isAdmobEnable on.
    Facade().ShowRewardedVideo([&] { ++rewards; });
    EXPECT_TRUE(Facade().NoAds->ActiveSelf());
}

TEST_F(MediationTest, ClosingAnInterstitialReloadsAtOnceAndRaisesAdShownFiveSecondsLater) {
    InitializeMediation();
    Switches().isInterstialAdShow = true;
    mediation->SetReady(AdFormat::Interstitial, "med-inter", true);
    mediation->ClearCalls();
    Facade().ShowInterstitial();
    EXPECT_EQ(MediationOps(), std::vector<std::string>{"ShowInterstitial med-inter"});
    EXPECT_TRUE(Facade().AdBg->ActiveSelf());
    const auto events = analytics->Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "InterAd");

    mediation->ClearCalls();
    mediation->DeliverHidden(AdFormat::Interstitial, "med-inter");
    // Checked without running a frame: the reload is issued inside the hidden notification itself
    // and does not wait for the five-second timer.
    EXPECT_EQ(MediationOps(), std::vector<std::string>{"LoadInterstitial med-inter"});
    // 4.8 s and then 5.2 s enclose the delay.
    RunFor(4.8);
    EXPECT_FALSE(Facade().AdShown);
    RunFor(0.4);
    EXPECT_TRUE(Facade().AdShown);
}

TEST_F(MediationTest, ShowsWithNothingReadyRequestALoadAndAppOpenAlwaysReloads) {
    InitializeMediation();
    mediation->ClearCalls();
    // The loads requested at initialisation have not been filled, so both shows find nothing and
    // turn into load requests.
    Max().ShowInterstitial();
    Max().ShowRewardedVideo([] {});
    EXPECT_EQ(MediationOps(), (std::vector<std::string>{"LoadInterstitial med-inter", "LoadRewardedAd med-rewarded"}));
    mediation->ClearCalls();
    // The first app-open call finds nothing and only loads; the second shows and then loads. Two
    // calls thus leave three operations, with the reload after the show.
    Max().ShowAppOpen();
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);
    Max().ShowAppOpen();
    EXPECT_EQ(MediationOps(), (std::vector<std::string>{"LoadAppOpenAd med-appopen", "ShowAppOpenAd med-appopen",
                                                        "LoadAppOpenAd med-appopen"}));
}

TEST_F(MediationTest, BannerIsCreatedOncePerShowHidePair) {
    InitializeMediation();
    Max().ShowBanner(7);
    // The banner is already up, so this call reaches the SDK neither as a create nor as a show.
    Max().ShowBanner(7);
    EXPECT_EQ(mediation->CallsOf("CreateBanner").size(), 1u);
    Max().HideBanner();
    Max().HideBanner();
    EXPECT_EQ(mediation->CallsOf("HideBanner").size(), 1u);
    // Hiding lowered the guard, so the banner is created anew. The totals of two creates and two
    // shows cover the first and this call.
    Max().ShowBanner(7);
    EXPECT_EQ(mediation->CallsOf("CreateBanner").size(), 2u);
    EXPECT_EQ(mediation->CallsOf("ShowBanner").size(), 2u);
}

TEST_F(MediationTest, RewardEarnedInTheBackgroundRunsOnceInTheFirstFrameBack) {
    InitializeMediation();
    mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
    int rewards = 0;
    // Records where the callback ran, because the reward is delivered from a different thread.
    std::thread::id rewardThread;
    Facade().ShowRewardedVideo([&] {
        ++rewards;
        rewardThread = std::this_thread::get_id();
    });
    ASSERT_EQ(mediation->CallsOf("ShowRewardedAd").size(), 1u);
    EXPECT_EQ(analytics->Events().back().name, "RewardedAd");
    world.SetApplicationPaused(true);
    // The notification arrives on a foreign thread while the game is paused. Joining the thread
    // before the check means both deliveries are complete, so a count of zero shows that they were
    // held back and not merely late.
    std::thread([&] {
        mediation->DeliverReward("med-rewarded");
        mediation->DeliverReward("med-rewarded");  // a second notification for the same ad
    }).join();
    EXPECT_EQ(rewards, 0);
    world.SetApplicationPaused(false);
    // One frame is enough, and the two notifications collapse into a single call on the thread
    // that runs the frames.
    Frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
    mediation->DeliverReward("med-rewarded");
    Frames(2);
    EXPECT_EQ(rewards, 1) << "the callback is cleared once it ran";
}

TEST_F(MediationTest, ACallbackMayAskForTheNextRewardedAd) {
    InitializeMediation();
    mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
    int second = 0;
    // The inner request stores its callback while the outer one is still running. The manager
    // therefore has to empty its slot before calling: clearing it afterwards would wipe out the
    // new callback and leave second at 0.
    Facade().ShowRewardedVideo([&] {
        // Made ready again so that the inner request is served by mediation too.
        mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
        Facade().ShowRewardedVideo([&] { ++second; });
    });
    mediation->DeliverReward("med-rewarded");
    Frames(1);
    mediation->DeliverReward("med-rewarded");
    Frames(1);
    EXPECT_EQ(second, 1);
}

TEST_F(MediationTest, AShowThatThrowsIsLoggedAndItsCallbackNeverRuns) {
    InitializeMediation();
    mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
    mediation->ThrowOnNextShow("sdk broke");
    int rewards = 0;
    // The exception has to be caught below the facade; if it escaped, it would end this test
    // before the log check.
    Facade().ShowRewardedVideo([&] { ++rewards; });
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Exception while showing the rewarded ad: sdk broke"));
    // A late notification for the failed show must find no stored callback.
    mediation->DeliverReward("med-rewarded");
    Frames(1);
    EXPECT_EQ(rewards, 0);
}

TEST(MediationAdType, FormatTextMapsToTheAnalyticsAdType) {
    const struct {
        const char* format;
        sdk::AdType type;
    } cases[] = {{"BANNER", sdk::AdType::Banner},  {"INTER", sdk::AdType::Interstitial},
                 {"REWARDED", sdk::AdType::Reward}, {"MREC", sdk::AdType::Banner},
                 {"APPOPEN", sdk::AdType::Banner},  {"inter", sdk::AdType::Banner}};
    // Case counts: "INTER" is an interstitial, but "inter" comes out as Banner, as do "MREC" and
    // "APPOPEN".
    for (const auto& c : cases) EXPECT_EQ(MaxAdsManagerWrapper::GetAdType(c.format), c.type) << c.format;
}

class MediationRevenueTest : public MediationTest {
protected:
    // The analytics components get a frame to start before mediation is initialised. Events from
    // start-up are cleared last, so the tests count only what an impression produced.
    void SetUp() override {
        MediationTest::SetUp();
        analytics->FinishInitializing();
        SceneObject& byteBrew = world.CreateObject("ByteBrewManager");
        byteBrew.AddComponent<ByteBrewManager>();
        SceneObject& fb = world.CreateObject("FbAnalytics");
        fb.AddComponent<FbAnalytics>();
        Frames(1);
        InitializeMediation();
        analytics->ClearEvents();
    }
    // Only the format varies. The revenue of 0.0125 is compared exactly further on, since it
    // should arrive as the same double.
    sdk::MediationAdInfo Impression(const char* format) {
        return {"med-unit", format, "Net Alpha", "", "", "", 0.0125, "estimated"};
    }
};

TEST_F(MediationRevenueTest, PaidImpressionReachesAllThreeServicesWithOrderedTypedParameters) {
    // Set by hand, because this flag decides whether ad_impression is sent.
    FbAnalytics::instance->firebaseInitialized = true;
    mediation->DeliverRevenue(AdFormat::Rewarded, Impression("REWARDED"));

    const auto events = platform->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ad_impression");
    // Names, order and value types are all compared: the revenue has to stay a double, and the
    // texts are wrapped in std::string to fix their type.
    const std::vector<sdk::EventParameter> expected = {
        {"ad_platform", std::string("AppLovin")}, {"ad_source", std::string("Net Alpha")},
        {"ad_unit_name", std::string("med-unit")}, {"ad_format", std::string("REWARDED")},
        {"value", 0.0125},                         {"currency", std::string("USD")}};
    EXPECT_EQ(events[0].parameters, expected);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Firebase ad_impression"));

    const auto reports = attribution->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].monetizationNetwork, "Net Alpha");
    EXPECT_EQ(reports[0].mediationNetwork, 3);
    EXPECT_EQ(reports[0].revenue, 0.0125);
    EXPECT_EQ(reports[0].currency, "USD");
    EXPECT_EQ(reports[0].extraParameters, (sdk::StringFields{{"ad_unit", "med-unit"}, {"ad_type", "REWARDED"}}));

    // The event manager: ad tracking twice, the ad-detail event and "RewardedAd".
    int tracked = 0;
    bool rewardedEvent = false;
    for (const auto& event : analytics->Events()) {
        if (event.kind == "ad_tracking") ++tracked;
        if (event.name == "RewardedAd") rewardedEvent = true;
    }
    // One impression is tracked twice by design of this check, so a count of 1 or 4 would mean a
    // lost or repeated report.
    EXPECT_EQ(tracked, 2);
    EXPECT_TRUE(rewardedEvent);
}

TEST_F(MediationRevenueTest, BeforeTheSecondServiceIsReadyOnlyAdImpressionIsSkipped) {
    FbAnalytics::instance->firebaseInitialized = false;
    mediation->DeliverRevenue(AdFormat::MRec, Impression("MREC"));
    // The unready service holds back its own event and its log line, while attribution and the ad
    // tracking still receive the impression.
    EXPECT_TRUE(platform->Events().empty());
    EXPECT_FALSE(log.Contains(LogChannel::Error, "Firebase ad_impression"));
    EXPECT_EQ(attribution->Reports().size(), 1u);
    int tracked = 0;
    for (const auto& event : analytics->Events()) {
        if (event.kind != "ad_tracking") continue;
        ++tracked;
        // Stops the test before an empty list is indexed.
        ASSERT_FALSE(event.parameters.empty());
        EXPECT_EQ(event.parameters[0].value, sdk::ParameterValue(std::string("Banner"))) << "MREC counts as a banner";
    }
    EXPECT_EQ(tracked, 2);
}

}  // namespace
}  // namespace dp::game::test
