// The direct network's units: the walk down the id list, reloading after a show, the
// reward hand-over, revenue in single precision, and the banner slot's life cycle.

#include <thread>

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "game/ads/DirectAdRevenue.h"

namespace dp::game::test {
namespace {

// Drives the direct network's ad units through load, failure, show, reward and payment, with the
// scripted network releasing one step at a time. A unit keeps its place in the id list in AdCount,
// marks a running or finished load with AdLoading and holds the loaded ad in AdView. Tests start
// loads on a unit or through the wrapper, settle them, and compare the ids requested. Events
// raised on a second thread are joined first and take effect in a later frame, so the hand-over to
// the main thread can be checked without timing. Banner units create a view for an id, and their
// events are raised on that view.
class DirectUnitTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        BuildPackage();
    }
};

TEST_F(DirectUnitTest, FailedLoadsWalkDownTheListAndAShowStartsAgainAtTheFirstId) {
    Interstitial& unit = *Wrapper()._inter;
    unit.LoadAd();
    // A failure requests the next id at once, so the second call already finds a pending load
    // without a frame between. AdCount goes from 0 to 1 to 2, the index of "inter-C".
    ASSERT_TRUE(direct->FailNextLoad({3, "No fill", "test"}));
    ASSERT_TRUE(direct->FailNextLoad({3, "No fill", "test"}));
    auto ad = direct->CompleteNextLoad();
    ASSERT_TRUE(ad);
    EXPECT_EQ(DirectLoadIds(AdFormat::Interstitial), (std::vector<std::string>{"inter-A", "inter-B", "inter-C"}));
    EXPECT_EQ(unit.AdCount, 2);
    EXPECT_EQ(ad->AdUnitId(), "inter-C");
    EXPECT_TRUE(unit.AdLoading) << "a loaded unit still counts as loading";
    EXPECT_EQ(unit.AdView, ad);

    unit.ShowAd();
    EXPECT_TRUE(ad->WasShown());
    EXPECT_TRUE(Facade().AdShown);
    EXPECT_TRUE(log.Contains(LogChannel::Info, "AdView is not null. Attempting to show ad..."));
    EXPECT_TRUE(log.Contains(LogChannel::Info, "AdView.Show() called successfully."));
    // The show itself starts the reload, back at index 0. That load is still pending, so the unit
    // has no ad to offer for now.
    EXPECT_EQ(DirectLoadIds(AdFormat::Interstitial).back(), "inter-A");
    EXPECT_EQ(unit.AdCount, 0);
    EXPECT_FALSE(unit.IsAdAvailable());
}

TEST_F(DirectUnitTest, AfterTheLastIdFailsTheUnitIdlesUntilAShowRequest) {
    Switches().isInterstialAdShow = true;
    Switches().isAdmobEnable = true;
    Interstitial& unit = *Wrapper()._inter;
    unit.LoadAd();
    // The interstitial list holds three ids, so the third failure has no successor: AdLoading
    // drops, AdCount returns to 0 and nothing more is requested.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(direct->FailNextLoad({3, "No fill", "test"}));
    EXPECT_FALSE(unit.AdLoading);
    EXPECT_EQ(unit.AdCount, 0);
    EXPECT_EQ(direct->PendingLoadCount(), 0u) << "no retry timer";

    Facade().ShowInterstitial();  // mediation not initialised: the direct fall-back
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "IsAdAvailable is false. Ad not shown."));
    // The refused request is what wakes the unit: it shows nothing but starts a load at the first
    // id.
    EXPECT_EQ(direct->PendingLoadCount(), 1u);
    EXPECT_EQ(DirectLoadIds(AdFormat::Interstitial).back(), "inter-A");
    // A load already running is not restarted by another request.
    Facade().ShowInterstitial();
    EXPECT_EQ(direct->PendingLoadCount(), 1u);
}

TEST_F(DirectUnitTest, ACompletionOfAReplacedLoadIsDropped) {
    Interstitial& unit = *Wrapper()._inter;
    unit.LoadAd();
    // LoadAd does not hold back while a load is running, so two requests are now pending. The
    // scripted network completes the oldest first.
    unit.LoadAd();  // e.g. a show request's reload and the start-up load
    auto stale = direct->CompleteNextLoad();
    EXPECT_FALSE(unit.IsAdAvailable());
    // The unit does not keep the late ad, so it has to destroy it.
    EXPECT_TRUE(stale->IsDestroyed());
    auto fresh = direct->CompleteNextLoad();
    EXPECT_EQ(unit.AdView, fresh);
}

TEST_F(DirectUnitTest, LoadCompletionsFromAnSdkThreadReachTheUnitOnTheMainThread) {
    Rewarded& unit = *Wrapper()._rewarded;
    unit.LoadAd();
    // The join ends the SDK thread before the check, so the ad is missing because the completion
    // waits for a frame, not because the thread is slow.
    std::thread([&] { direct->CompleteNextLoad(); }).join();
    EXPECT_FALSE(unit.IsAdAvailable()) << "nothing touched from the SDK thread";
    Frames(1);
    EXPECT_TRUE(unit.IsAdAvailable());
}

TEST_F(DirectUnitTest, ShowExceptionsAreLoggedAndTheUnitReloads) {
    // The shows are stored as functions because the ads must be loaded and the exception armed
    // before each one runs. The rewarded interstitial logs a wording of its own.
    const struct {
        std::function<void()> show;
        AdFormat format;
        const char* line;
    } cases[] = {
        {[this] { Wrapper()._inter->ShowAd(); }, AdFormat::Interstitial, "Exception during AdView.Show(): boom"},
        {[this] { Wrapper()._rewarded->ShowAd([] {}); }, AdFormat::Rewarded, "Exception during AdView.Show(): boom"},
        {[this] { Wrapper().rewardedInterstitial->ShowAd([] {}); }, AdFormat::RewardedInterstitial,
         "Exception while showing ad: boom"},
        {[this] { Wrapper()._appOpen->ShowAd(); }, AdFormat::AppOpen, "Exception during AdView.Show(): boom"},
    };
    Wrapper()._inter->LoadAd();
    Wrapper()._rewarded->LoadAd();
    Wrapper().rewardedInterstitial->LoadAd();
    Wrapper()._appOpen->LoadAd();
    SettleDirectLoads({AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen});
    for (const auto& c : cases) {
        // Arms one show only, so it is set again for each unit.
        direct->ThrowOnNextShow("boom");
        const auto loadsBefore = DirectLoadIds(c.format).size();
        c.show();
        EXPECT_TRUE(log.Contains(LogChannel::Error, c.line)) << sdk::AdFormatKey(c.format);
        // Exactly one more request than before: the failed show still reloads the unit, and does
        // so once.
        EXPECT_EQ(DirectLoadIds(c.format).size(), loadsBefore + 1) << sdk::AdFormatKey(c.format);
    }
}

TEST_F(DirectUnitTest, RewardedUnitsRunTheirCallbackOnceForEachEarnedReward) {
    Rewarded& rewarded = *Wrapper()._rewarded;
    rewarded.LoadAd();
    direct->CompleteNextLoad();
    int rewards = 0;
    rewarded.ShowAd([&] { ++rewards; });
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Attempting to show rewarded ad..."));
    Frames(2);
    EXPECT_EQ(rewards, 0) << "not earned yet";
    std::thread([&] { direct->EarnReward(); }).join();
    // The line is logged as soon as the reward is earned, while the callback itself still waits
    // for the unit's next frame.
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Reward callback invoked."));
    EXPECT_EQ(rewards, 0) << "runs in the unit's frame, not on the SDK thread";
    Frames(1);
    EXPECT_EQ(rewards, 1);
    // Further frames must not run the callback again for a reward that has been handled.
    Frames(3);
    EXPECT_EQ(rewards, 1);

    // Without an ad the callback is dropped and the earlier one stays stored.
    int dropped = 0;
    // The first show used up the ad and its reload is still pending, so this request is refused
    // and its callback is not stored.
    rewarded.ShowAd([&] { ++dropped; });
    EXPECT_TRUE(log.Contains(LogChannel::Info, "IsAdAvailable is false \u2014 not showing ad."));
    // The reward comes from the ad shown earlier, so the callback stored then runs a second time:
    // rewards goes from 1 to 2 and dropped stays 0.
    direct->EarnReward();
    Frames(1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(rewards, 2);
}

TEST_F(DirectUnitTest, RewardedInterstitialWithAnEmptyCallbackStillShows) {
    RewardedInterstitial& unit = *Wrapper().rewardedInterstitial;
    unit.ShowAd([] {});
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Ad not available."));
    direct->CompleteNextLoad();  // the reload the show request started
    ASSERT_TRUE(unit.IsRewardedInterstitialAvailable());

    // A null callback is warned about but does not stop the show.
    unit.ShowAd(nullptr);
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "Reward callback is null"));
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Showing Ad"));
    ASSERT_EQ(direct->ShownAds().size(), 1u);
    EXPECT_FALSE(Facade().AdShown) << "the rewarded interstitial does not raise AdShown";
    direct->EarnReward();
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Ad finished successfully."));
    // The earned reward has no callback to run, yet the frames must still leave the flag lowered.
    Frames(2);  // runs nothing, and nothing breaks
    EXPECT_FALSE(unit.isRewardedInter.IsRaised());
}

TEST_F(DirectUnitTest, WrapperAppOpenRaisesAdShownEvenWithoutAnAd) {
    // AdShown goes up with the request, before an ad exists, so it does not prove that an ad is on
    // screen. The same call starts the first load.
    Wrapper().ShowAppOpen();
    EXPECT_TRUE(direct->ShownAds().empty());
    EXPECT_TRUE(Facade().AdShown);
    EXPECT_EQ(DirectLoadIds(AdFormat::AppOpen), std::vector<std::string>{"appopen-A"});
    // Lowered by hand so that the next request can be seen to raise it again.
    Facade().AdShown = false;
    Wrapper().ShowAppOpen();  // a load is running: not restarted
    EXPECT_EQ(DirectLoadIds(AdFormat::AppOpen).size(), 1u);
    EXPECT_TRUE(Facade().AdShown);

    direct->CompleteNextLoad();
    Wrapper().ShowAppOpen();
    ASSERT_EQ(direct->ShownAds().size(), 1u);
    EXPECT_TRUE(Facade().AdBg->ActiveSelf()) << "the app-open unit puts the background up";
}

// --- revenue --------------------------------------------------------------------------------------

TEST(DirectAdRevenue, MicrosAreConvertedInSinglePrecision) {
    // The expected values are floats widened to double. 1234567 micros give 1.2345670461654663,
    // the float nearest to 1.234567; a calculation in double would give 1.234567 and fail the
    // exact comparison.
    const struct {
        std::int64_t micros;
        double revenue;
    } cases[] = {{1234567, 1.2345670461654663}, {0, 0.0}, {1000000, 1.0}, {1, 9.999999974752427e-07}};
    for (const auto& c : cases) EXPECT_EQ(DirectRevenueFromMicros(c.micros), c.revenue) << c.micros;
}

TEST_F(DirectUnitTest, PaidImpressionsOfEveryUnitReachAttributionFromTheSdkThread) {
    Wrapper()._inter->LoadAd();
    auto ad = direct->CompleteNextLoad();
    // The ad is loaded but never shown, so the unit must listen for payments from the load
    // onwards.
    std::thread([&] { ad->Events().paid.Invoke(sdk::DirectAdValue{1234567, "EUR", {}}); }).join();
    Frames(1);
    // Creates the banner view. Its paid event is raised while the load is still open, and the
    // report is expected all the same.
    Wrapper().ShowBanner(0);
    auto view = direct->CreatedViews().back();
    std::thread([&] { view->Events().paid.Invoke(sdk::DirectAdValue{500000, "USD", {}}); }).join();
    Frames(1);

    const auto reports = attribution->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].monetizationNetwork, "Admob");
    EXPECT_EQ(reports[0].mediationNetwork, 1);
    EXPECT_EQ(reports[0].revenue, 1.2345670461654663);
    EXPECT_EQ(reports[0].currency, "EUR");
    EXPECT_TRUE(reports[0].extraParameters.empty());
    // 500000 micros are 0.5, which single precision holds exactly.
    EXPECT_EQ(reports[1].revenue, 0.5);
    EXPECT_TRUE(log.Contains(LogChannel::Info, "Admob_Banner_Revenue"));
}

// --- banner slot ------------------------------------------------------------------------------------

TEST_F(DirectUnitTest, BannerShownTwiceLoadsOnceAndHideThenShowStartsFromTheFirstId) {
    Wrapper().ShowBanner(1);
    // The first view is still loading, so the second request is ignored and no second view is
    // created.
    Wrapper().ShowBanner(1);
    ASSERT_EQ(direct->CreatedViews().size(), 1u);
    auto first = direct->CreatedViews()[0];
    // A view belongs to one id, so moving on to "banner-B" means destroying this view and creating
    // another, all within the event.
    first->Events().loadFailed.Invoke(sdk::DirectAdError{3, "No fill", "test"});
    ASSERT_EQ(direct->CreatedViews().size(), 2u);
    EXPECT_TRUE(first->IsDestroyed()) << "a failed view is replaced";
    auto second = direct->CreatedViews()[1];
    EXPECT_EQ(second->AdUnitId(), "banner-B");
    second->Events().loaded.Invoke();
    EXPECT_TRUE(Wrapper().isBannerAvailable());
    EXPECT_TRUE(direct->IsVisible(*second));
    Wrapper().ShowBanner(1);
    EXPECT_EQ(direct->CreatedViews().size(), 2u) << "the banner is up: ignored";

    // Hiding destroys the loaded view and resets the list. The next show therefore asks for
    // "banner-A" again, although "banner-B" was the id that had filled.
    Wrapper().HideBanner();
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_FALSE(Wrapper().isBannerAvailable()) << "a destroyed view is not available";
    Wrapper().ShowBanner(1);
    ASSERT_EQ(direct->CreatedViews().size(), 3u);
    EXPECT_EQ(direct->CreatedViews()[2]->AdUnitId(), "banner-A");
}

TEST_F(DirectUnitTest, HideWhileLoadingDestroysTheViewAndNothingShowsLater) {
    // The argument 4 is expected to come out as the bottom-left position.
    Wrapper().ShowRectBanner(4);
    auto view = direct->CreatedViews().back();
    EXPECT_EQ(view->Size(), sdk::DirectAdSize::MediumRectangle());
    EXPECT_EQ(view->Position(), sdk::DirectAdPosition::BottomLeft);
    // The load completes on the SDK thread just as the panel closes.
    std::thread([&] { view->Events().loaded.Invoke(); }).join();
    // The completion has been raised but waits for a frame, so the hide runs first. When the frame
    // delivers it, the view must stay destroyed and hidden.
    Wrapper().HideRectBanner();
    Frames(1);
    EXPECT_TRUE(view->IsDestroyed());
    EXPECT_FALSE(direct->IsVisible(*view));
    // The flag must be down after a hide, or the next show would take the load for still running.
    EXPECT_FALSE(Wrapper()._rectBanner->AdLoading);
    EXPECT_EQ(direct->CreatedViews().size(), 1u);
}

TEST_F(DirectUnitTest, ALoadThatEndsAfterAHideStartsNothingAndTheNextShowShowsTheAd) {
    const struct {
        const char* name;
        bool rect;
        bool lateFailure;  // otherwise a late success
    } cases[] = {{"banner, late failure", false, true},
                 {"rectangle, late failure", true, true},
                 {"rectangle, late success", true, false}};
    for (const auto& c : cases) {
        BannerAd& unit = c.rect ? *Wrapper()._rectBanner : *Wrapper()._banner;
        auto show = [&] { c.rect ? Wrapper().ShowRectBanner(4) : Wrapper().ShowBanner(1); };
        // The view list grows through all three rows, so counts are compared with the size at the
        // start of the row.
        const std::size_t before = direct->CreatedViews().size();
        show();
        auto view = direct->CreatedViews().back();
        c.rect ? Wrapper().HideRectBanner() : Wrapper().HideBanner();
        if (c.lateFailure) {
            // The held pointer lets the event be raised on a view the unit has already given up.
            // Taken as a normal failure it would walk on to the next id and create a view for a
            // closed panel.
            view->Events().loadFailed.Invoke(sdk::DirectAdError{3, "No fill", "test"});
        } else {
            view->Events().loaded.Invoke();
        }
        Frames(1);
        EXPECT_EQ(direct->CreatedViews().size(), before + 1) << c.name << ": no new view after the hide";
        EXPECT_FALSE(unit.AdLoading) << c.name;

        // This show has to start a new load from the first id and bring the ad up, which proves
        // that neither the hide nor the late event left the unit marked as loading.
        show();  // the panel opens again
        ASSERT_EQ(direct->CreatedViews().size(), before + 2) << c.name;
        auto reopened = direct->CreatedViews().back();
        EXPECT_EQ(reopened->AdUnitId(), c.rect ? "mrec-A" : "banner-A") << c.name;
        reopened->Events().loaded.Invoke();
        Frames(1);
        EXPECT_TRUE(direct->IsVisible(*reopened)) << c.name;
        // Hides the ad again, because the next row may use the same unit and must start with
        // nothing up.
        c.rect ? Wrapper().HideRectBanner() : Wrapper().HideBanner();
    }
}

TEST_F(DirectUnitTest, BannerThatFailsEveryIdGoesIdle) {
    Wrapper().ShowBanner(0);
    // The first failure creates the view for the second id, so back() on the next line is a
    // different view. The list has two ids, and the second failure ends the walk.
    direct->CreatedViews().back()->Events().loadFailed.Invoke(sdk::DirectAdError{3, "No fill", "test"});
    direct->CreatedViews().back()->Events().loadFailed.Invoke(sdk::DirectAdError{3, "No fill", "test"});
    BannerAd& unit = *Wrapper()._banner;
    EXPECT_FALSE(unit.AdLoading);
    EXPECT_EQ(unit.AdCount, 0);
    EXPECT_EQ(direct->CreatedViews().size(), 2u);
    // With the unit idle, a new request is accepted and starts over at the first id.
    Wrapper().ShowBanner(0);
    EXPECT_EQ(direct->CreatedViews().back()->AdUnitId(), "banner-A");
}

}  // namespace
}  // namespace dp::game::test
