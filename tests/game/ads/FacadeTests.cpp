// The facade: return-from-background pacing, the source chosen per request and switch,
// the flags that suppress the app-open ad, the background and the no-ads notice.

#include <gtest/gtest.h>

#include "AdsTestSupport.h"

namespace dp::game::test {
namespace {

// Drives the ads facade against recording fakes of the mediation and direct SDKs and judges a
// request by which fake's call list grew. SetUp builds the package after the base fixture, so the
// facade and both fakes exist before a test body starts; tests that need mediation then call
// InitializeMediation. Two clocks matter: RunFor advances frames for the delayed flags and
// notices, while utcOffsetSeconds is set by hand and paces app-open ads. Switches, IsAdshowing and
// AdShown carry over between the rows of a table, so the loops reset them or compare with values
// taken before the request.
class FacadeTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        BuildPackage();
    }
    // The count runs over the whole test and covers mediation shows only, so a caller that expects
    // a new show compares with an earlier value or knows that none came before.
    int AppOpenShows() const { return static_cast<int>(mediation->CallsOf("ShowAppOpenAd").size()); }
};

TEST_F(FacadeTest, ReturnFromBackgroundIsPacedByFifteenSecondsSinceTheStamp) {
    Switches().isAppOpenAdShow = true;
    InitializeMediation();
    RunFor(5.0);  // the first frame's flag reset has run
    // A raised flag would suppress the returns below by itself, and the refused rows would then
    // say nothing about pacing.
    ASSERT_FALSE(Facade().IsAdshowing);

    // The stamp is the first frame (t = 0); each row is a return at t seconds.
    const struct {
        double t;
        bool shows;
    } timeline[] = {{10.0, false}, {16.0, true}, {25.0, false}, {31.5, true}};
    // A show moves the stamp, so the rows depend on their order: 10 - 0 = 10 is refused, 16 - 0 =
    // 16 shows and stamps 16, 25 - 16 = 9 is refused, 31.5 - 16 = 15.5 shows.
    for (const auto& step : timeline) {
        // Readiness is set again for every row, so a refusal can come only from the pacing and not
        // from an empty slot.
        mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);
        const int before = AppOpenShows();
        utcOffsetSeconds = step.t;
        ReturnFromBackground();
        EXPECT_EQ(AppOpenShows() - before, step.shows ? 1 : 0) << "return at t = " << step.t;
    }
    // The last passing return, at 31.5 s, left its time in the stamp.
    EXPECT_EQ(AdsHandler::Time1ForAds, utcStart + std::chrono::milliseconds(31500));
}

TEST_F(FacadeTest, ExactlyFifteenSecondsIsNotEnough) {
    Switches().isAppOpenAdShow = true;
    InitializeMediation();
    RunFor(5.0);
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);
    // The comparison is strict: 15.0 - 0 equals the limit and is refused, while one millisecond
    // more passes below.
    utcOffsetSeconds = 15.0;
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 0);
    EXPECT_EQ(AdsHandler::Time1ForAds, utcStart) << "the stamp moves only when the test passes";
    EXPECT_FALSE(Facade().isDealayCompleteForAds());
    utcOffsetSeconds = 15.001;
    EXPECT_TRUE(Facade().isDealayCompleteForAds());
}

TEST_F(FacadeTest, ReturnShowsNothingWhileAnAdIsShowingOrTheSwitchIsOff) {
    Switches().isAppOpenAdShow = true;
    // With this switch off ShowInterstitial would leave IsAdshowing low, and the first return
    // would have nothing to hold it back.
    Switches().isInterstialAdShow = true;
    InitializeMediation();
    RunFor(5.0);
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);

    Facade().ShowInterstitial();  // raises IsAdshowing, nothing ready to show
    // At 20 s the pacing test passes, which leaves the raised flag as the reason for the refusal.
    utcOffsetSeconds = 20.0;
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 0);
    RunFor(5.0);  // the restarted reset lowers the flag 5 s later
    EXPECT_FALSE(Facade().IsAdshowing);

    Switches().IsAppOpenShow_Back = false;
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 0);
    Switches().IsAppOpenShow_Back = true;
    // The clock still reads 20 s, so this show also proves that the refused returns did not move
    // the stamp: had one set it to 20, the difference would now be 0.
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 1);
}

TEST_F(FacadeTest, AfterAMediationRewardedAdClosesNoAppOpenFollows) {
    Switches().isAppOpenAdShow = true;
    InitializeMediation();
    RunFor(5.0);
    mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);

    Facade().ShowRewardedVideo([] {});
    ASSERT_EQ(mediation->CallsOf("ShowRewardedAd").size(), 1u);
    // 60 s is well past the pacing limit, so the refusal after the close comes from the flag.
    utcOffsetSeconds = 60.0;
    // The pause is set by hand instead of through ReturnFromBackground, because the close has to
    // arrive while the game is still in the background, between pause and resume.
    world.SetApplicationPaused(true);
    mediation->DeliverHidden(AdFormat::Rewarded, "med-rewarded");
    world.SetApplicationPaused(false);
    EXPECT_EQ(AppOpenShows(), 0) << "IsAdshowing is still raised";
    EXPECT_FALSE(Facade().AdShown);

    RunFor(5.0);
    EXPECT_TRUE(Facade().AdShown) << "raised 5 s after the close";
    EXPECT_FALSE(Facade().IsAdshowing);

    // The stamp is kept to show that a return swallowed by AdShown does not count as an app-open
    // show. The next return, at the same 600 s, can therefore still pass the pacing test.
    const auto stamp = AdsHandler::Time1ForAds;
    utcOffsetSeconds = 600.0;
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 0);
    EXPECT_FALSE(Facade().AdShown) << "the return only lowers it";
    EXPECT_EQ(AdsHandler::Time1ForAds, stamp);
    ReturnFromBackground();
    EXPECT_EQ(AppOpenShows(), 1);
}

// --- source order -------------------------------------------------------------------------------

TEST_F(FacadeTest, InterstitialSourceFollowsTheSwitches) {
    InitializeMediation();
    // Leaves a direct interstitial loaded, which the row expecting "direct" depends on.
    SettleDirectLoads({AdFormat::Interstitial});
    const struct {
        bool show, admob, mediationReady;
        const char* expected;  // "mediation", "direct" or "none"
        // The expected flag follows the show switch and not the outcome: the last row finds no
        // source, yet IsAdshowing is raised.
        bool adShowing;
    } cases[] = {
        {false, true, true, "none", false},   {true, true, true, "mediation", true},
        {true, false, true, "mediation", true}, {true, true, false, "direct", true},
        {true, false, false, "none", true},
    };
    // Mediation is asked first and the direct source needs isAdmobEnable. With show and admob on
    // and mediation not ready the direct ad appears; with admob off as well as mediation not
    // ready, nothing does.
    for (const auto& c : cases) {
        // Lowered per row, since a flag left up by the row before would make a later expectation
        // of true pass by itself.
        Facade().IsAdshowing = false;
        Switches().isInterstialAdShow = c.show;
        Switches().isAdmobEnable = c.admob;
        mediation->SetReady(AdFormat::Interstitial, "med-inter", c.mediationReady);
        const auto mediationBefore = mediation->CallsOf("ShowInterstitial").size();
        const auto directBefore = direct->ShownAds().size();
        Facade().ShowInterstitial();
        const bool viaMediation = mediation->CallsOf("ShowInterstitial").size() > mediationBefore;
        const bool viaDirect = direct->ShownAds().size() > directBefore;
        const std::string source = viaMediation ? "mediation" : viaDirect ? "direct" : "none";
        EXPECT_EQ(source, c.expected) << c.show << c.admob << c.mediationReady;
        EXPECT_EQ(Facade().IsAdshowing, c.adShowing) << c.show << c.admob << c.mediationReady;
        // Settles the loads a show may have started, so the next row begins with a direct
        // interstitial in place again.
        SettleDirectLoads({AdFormat::Interstitial});
    }
}

TEST_F(FacadeTest, RewardedSourceFollowsTheSwitchesAndWhatIsLoaded) {
    InitializeMediation();
    const struct {
        bool rewardedInter, admob, rewInterLoaded, mediationReady, rewardedLoaded;
        const char* expected;  // "rewinter", "mediation", "direct" or "noads"
    } cases[] = {
        {true, false, true, true, true, "rewinter"},   {false, true, true, true, true, "mediation"},
        {true, true, false, true, true, "mediation"},  {true, true, false, false, true, "direct"},
        {true, false, false, false, true, "noads"},    {false, true, true, false, false, "noads"},
    };
    // The order is rewarded interstitial, mediation, direct rewarded, then the notice. Row one
    // shows that the rewarded interstitial does not need isAdmobEnable; row two that a loaded one
    // is passed over when its own switch is off; row five that a loaded rewarded ad is not used
    // while isAdmobEnable is off.
    for (const auto& c : cases) {
        // Outstanding loads are finished first. Otherwise CompleteNextLoad below could complete an
        // older request instead of the one this row has just made.
        SettleDirectLoads({});
        auto& units = Wrapper();
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (FullScreenAdUnit* unit : {static_cast<FullScreenAdUnit*>(units.rewardedInterstitial.Get()),
                                       static_cast<FullScreenAdUnit*>(units._rewarded.Get())}) {
            unit->AdView.reset();  // every unit empty
            // Marked idle as well, so the unit neither holds an ad nor seems to wait for one.
            unit->AdLoading = false;
        }
        // Load exactly the units this case wants.
        if (c.rewInterLoaded) {
            units.rewardedInterstitial->LoadAd();
            direct->CompleteNextLoad();
        }
        if (c.rewardedLoaded) {
            units._rewarded->LoadAd();
            direct->CompleteNextLoad();
        }
        Switches().IsRewardedInterstitial = c.rewardedInter;
        Switches().isAdmobEnable = c.admob;
        mediation->SetReady(AdFormat::Rewarded, "med-rewarded", c.mediationReady);
        // Takes down a notice left by the row before, so the check of NoAds speaks for this
        // request.
        Facade().NoAdsOff();

        const auto mediationBefore = mediation->CallsOf("ShowRewardedAd").size();
        const auto shownBefore = direct->ShownAds().size();
        Facade().ShowRewardedVideo([] {});
        // Stays "noads" unless one of the two call lists grew; the format of the last shown ad
        // then tells the two direct units apart.
        std::string source = "noads";
        if (mediation->CallsOf("ShowRewardedAd").size() > mediationBefore) source = "mediation";
        if (direct->ShownAds().size() > shownBefore)
            source = direct->ShownAds().back()->Format() == AdFormat::RewardedInterstitial ? "rewinter" : "direct";
        EXPECT_EQ(source, c.expected) << c.rewardedInter << c.admob << c.rewInterLoaded << c.mediationReady
                                      << c.rewardedLoaded;
        EXPECT_EQ(Facade().NoAds->ActiveSelf(), source == "noads");
        EXPECT_TRUE(Facade().IsAdshowing);
        mediation->SetReady(AdFormat::Rewarded, "med-rewarded", false);
    }
}

TEST_F(FacadeTest, AppOpenSourceFollowsTheSwitches) {
    InitializeMediation();
    SettleDirectLoads({AdFormat::AppOpen});
    const struct {
        bool show, admob, mediationReady;
        const char* expected;
    } cases[] = {{false, true, true, "none"}, {true, true, true, "mediation"}, {true, true, false, "direct"},
                 {true, false, false, "none"}};
    for (const auto& c : cases) {
        Switches().isAppOpenAdShow = c.show;
        Switches().isAdmobEnable = c.admob;
        // A direct show raises this flag, so it is lowered before the row in order to tie the
        // check below to this request.
        Facade().AdShown = false;
        mediation->SetReady(AdFormat::AppOpen, "med-appopen", c.mediationReady);
        const auto mediationBefore = mediation->CallsOf("ShowAppOpenAd").size();
        const auto directBefore = direct->ShownAds().size();
        const bool adShowingBefore = Facade().IsAdshowing;
        Facade().ShowAppOpen();
        const bool viaMediation = mediation->CallsOf("ShowAppOpenAd").size() > mediationBefore;
        const bool viaDirect = direct->ShownAds().size() > directBefore;
        const std::string source = viaMediation ? "mediation" : viaDirect ? "direct" : "none";
        EXPECT_EQ(source, c.expected) << c.show << c.admob << c.mediationReady;
        EXPECT_EQ(Facade().AdShown, source == "direct") << "the wrapper raises AdShown for the direct source";
        EXPECT_EQ(Facade().IsAdshowing, adShowingBefore) << "app-open requests leave IsAdshowing alone";
        EXPECT_EQ(log.Contains(LogChannel::Error, "MaxappOpen"), viaMediation);
        // The log accumulates. Without clearing it the "MaxappOpen" line of the mediation row
        // would still be found in the later rows, where it has to be absent.
        log.Clear();
        SettleDirectLoads({AdFormat::AppOpen});
    }
}

TEST_F(FacadeTest, BannerPairChoosesTheSourceByTheSwitch) {
    InitializeMediation();
    Switches().isAdmobEnable = true;
    // The pair holds one position per source: 1 reaches the mediation call as "1", and 4 turns up
    // further down as the direct SDK's BottomLeft. For banners isAdmobEnable on means mediation
    // and off means direct, regardless of what is ready.
    Facade().ShowBanner(1, 4);
    ASSERT_EQ(mediation->CallsOf("CreateBanner").size(), 1u);
    EXPECT_EQ(mediation->CallsOf("CreateBanner")[0].detail, "1");
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Tobren Show Max Banner"));
    EXPECT_TRUE(direct->CreatedViews().empty());
    Facade().HideBanner();
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Tobren Hide Max Banner"));
    EXPECT_EQ(mediation->CallsOf("HideBanner").size(), 1u);

    Switches().isAdmobEnable = false;
    Facade().ShowBanner(1, 4);
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Tobren Show Admob Banner"));
    ASSERT_EQ(direct->CreatedViews().size(), 1u);
    EXPECT_EQ(direct->CreatedViews()[0]->Position(), sdk::DirectAdPosition::BottomLeft);
    EXPECT_EQ(direct->CreatedViews()[0]->Size(), Wrapper().adaptiveSize);
    // Hiding differs by source: the direct view is destroyed, whereas the mediation banner above
    // received a HideBanner call.
    Facade().HideBanner();
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Tobren Hide Admob Banner"));
    EXPECT_TRUE(direct->CreatedViews()[0]->IsDestroyed());
}

TEST_F(FacadeTest, SmartBannerAndRectangleGoToTheMediationPositions) {
    InitializeMediation();
    Facade().ShowSmartBanner();
    EXPECT_TRUE(mediation->CallsOf("CreateBanner").empty()) << "isBannerAdShow is off by default";
    Switches().isBannerAdShow = true;
    Facade().ShowSmartBanner();
    ASSERT_EQ(mediation->CallsOf("CreateBanner").size(), 1u);
    // The fake records the position as the decimal text of the enum value, hence the conversion.
    EXPECT_EQ(mediation->CallsOf("CreateBanner")[0].detail, std::to_string(int(sdk::MediationAdPosition::TopCenter)));
    EXPECT_EQ(mediation->CallsOf("SetBannerExtraParameter")[0].detail, "adaptive_banner=true");

    Facade().ShowRect();
    Facade().ShowRect();  // no guard: created and shown again
    ASSERT_EQ(mediation->CallsOf("CreateMRec").size(), 2u);
    EXPECT_EQ(mediation->CallsOf("CreateMRec")[0].detail, std::to_string(int(sdk::MediationAdPosition::BottomLeft)));
    Facade().HideRect();
    EXPECT_EQ(mediation->CallsOf("HideMRec").size(), 1u);
}

// --- background and notice ------------------------------------------------------------------------

TEST_F(FacadeTest, TwoBackgroundRequestsKeepItUpUntilOneSecondAfterTheSecond) {
    SceneObject& bg = *Facade().AdBg;
    Facade().ShowAdBackground();
    EXPECT_TRUE(bg.ActiveSelf());
    // The second request comes at 0.5 s and holds the background until 1.5 s. At 1.3 s the first
    // request's second is over, but it must not take the background down; at 1.6 s it is gone.
    RunFor(0.5);
    Facade().ShowAdBackground();
    RunFor(0.8);  // 1.3 s after the first
    EXPECT_TRUE(bg.ActiveSelf());
    RunFor(0.3);
    EXPECT_FALSE(bg.ActiveSelf());
}

TEST_F(FacadeTest, BackgroundCountsRealTimeAndWarnsWhenUnassigned) {
    // With game time stopped, a wait counted in game time would not end and the background would
    // stay up.
    world.GetTime().SetTimeScale(0.0f);
    Facade().ShowAdBackground();
    RunFor(1.1);
    EXPECT_FALSE(Facade().AdBg->ActiveSelf()) << "real time, not game time";
    world.GetTime().SetTimeScale(1.0f);

    // An unassigned background has to end in a warning and not in a null access.
    Facade().AdBg = nullptr;
    Facade().ShowAdBackground();
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "AdBg is not assigned!"));
}

TEST_F(FacadeTest, NoAdsNoticeWaitsForGameTimeAndTheCallbackNeverRuns) {
    RunFor(5.0);  // past the first frame's flag reset
    int rewards = 0;
    world.GetTime().SetTimeScale(0.0f);  // the fail panel
    // Mediation has not been initialised in this test, so no source can serve the request and it
    // ends at the notice.
    Facade().ShowRewardedVideo([&] { ++rewards; });
    SceneObject& notice = *Facade().NoAds;
    EXPECT_TRUE(notice.ActiveSelf());
    RunFor(10.0);
    EXPECT_TRUE(notice.ActiveSelf()) << "paused game time holds the notice";
    world.GetTime().SetTimeScale(1.0f);
    // The 10 paused seconds counted for nothing: 1.9 s of running time is still short of the
    // notice's two seconds, and 2.2 s is past them.
    RunFor(1.9);
    EXPECT_TRUE(notice.ActiveSelf());
    RunFor(0.3);
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Facade().IsAdshowing) << "an unserved request leaves the flag raised";
}

TEST_F(FacadeTest, AnUnservedRewardedRequestSetsIdleSourcesLoadingAgain) {
    InitializeMediation();
    // Every direct load fails through the whole id list: the units go idle.
    SettleDirectLoads({});
    auto& units = Wrapper();
    // These two checks fix the starting point, a unit that neither holds an ad nor waits for one;
    // otherwise the extra load below would prove nothing.
    ASSERT_FALSE(units._rewarded->AdLoading);
    ASSERT_FALSE(units._rewarded->IsAdAvailable());
    Switches().isAdmobEnable = true;
    Switches().IsRewardedInterstitial = false;

    // Initialisation has already requested loads, so both sources are measured against a baseline.
    const auto mediationLoads = mediation->CallsOf("LoadRewardedAd").size();
    const auto directLoads = direct->LoadRequests().size();
    int rewards = 0;
    Facade().ShowRewardedVideo([&] { ++rewards; });
    EXPECT_TRUE(Facade().NoAds->ActiveSelf());
    EXPECT_EQ(mediation->CallsOf("LoadRewardedAd").size(), mediationLoads + 1);
    const auto requests = direct->LoadRequests();
    ASSERT_EQ(requests.size(), directLoads + 1) << "only the rewarded unit loads again";
    EXPECT_EQ(requests.back().format, AdFormat::Rewarded);
    EXPECT_EQ(requests.back().adUnitId, units._rewarded->AdUnitID.front()) << "from the first id";

    // A second unserved request while that load runs asks for nothing more.
    Facade().NoAdsOff();
    Facade().ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(direct->LoadRequests().size(), directLoads + 1);

    // The load that was asked for fills, and the next request is served.
    direct->CompleteNextLoad();
    Frames(1);
    Facade().NoAdsOff();
    const auto shownBefore = direct->ShownAds().size();
    Facade().ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(direct->ShownAds().size(), shownBefore + 1);
    EXPECT_FALSE(Facade().NoAds->ActiveSelf());
    // The third request's ad is shown, but the test delivers no reward for it, so zero holds for
    // all three callbacks.
    EXPECT_EQ(rewards, 0) << "the unserved requests' callbacks never run";
}

TEST_F(FacadeTest, RequestsBeforeTheRemoteManagerExistsUseTheRecordDefaults) {
    // Clears the singleton reference, so the facade has to take its switches from a default
    // record.
    HalcyraDataManager::Instance.Reset();
    InitializeMediation();
    // A ready ad leaves the switch default as the reason why nothing is shown.
    mediation->SetReady(AdFormat::Interstitial, "med-inter", true);
    Facade().ShowInterstitial();  // isInterstialAdShow defaults to false
    EXPECT_TRUE(mediation->CallsOf("ShowInterstitial").empty());
    EXPECT_FALSE(Facade().IsAdshowing);
    ReturnFromBackground();  // skipped without the manager, no crash
    EXPECT_TRUE(mediation->CallsOf("ShowAppOpenAd").empty());
}

}  // namespace
}  // namespace dp::game::test
