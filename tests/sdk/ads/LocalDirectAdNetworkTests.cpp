// The local direct ad network: completions on the worker thread, walking an id list from
// there, rewards, paid values, banner views and adaptive sizes.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/AdTestSupport.h"
#include "sdk/ads/LocalDirectAdNetwork.h"

namespace dp::sdk {
namespace {

using test::Tick;

// Drives the local ad network on simulated time. The fixture connects it to a main-thread queue, a
// log and hooks that record the app going to the background and back, and Frame moves all of it
// forward. A test starts a load or a show, steps Frame by the fixed latencies of the fixture
// profile, then reads what the callbacks recorded. Load completions run on the worker thread, so
// what they write is atomic, locked or read only after the worker has been waited for.
class LocalDirectAdNetworkTest : public ::testing::Test {
protected:
    LocalDirectAdNetworkTest() { Build(test::FixtureProfile()); }

    // The constructor calls this with the fixture profile; a test that needs other data calls it
    // again before it starts any load.
    void Build(AdProfile profile) {
        // The old network is destroyed before the new one is built, so two never share the queue
        // and the log.
        sdk.reset();
        AdSdkHost host;
        host.dispatcher = queue.Dispatcher();
        host.onAppBackground = [this] { Note("background"); };
        host.onAppForeground = [this] { Note("foreground"); };
        host.log = log.Sink();
        sdk = std::make_unique<LocalDirectAdNetwork>(std::move(profile), host);
    }

    // The order matters: ticking makes work fall due, waiting lets the worker finish it, and
    // draining last runs the tasks the worker posted. Drain takes one batch, so a task posted by a
    // drained task waits for the next Frame.
    void Frame(double seconds) {
        Tick(*sdk, seconds);
        sdk->WaitForWorker();
        queue.Drain();
    }

    void Note(const std::string& what) {
        std::lock_guard lock(mutex);
        sequence.push_back(what);
    }

    // Returns a copy made under the lock, so a test can compare it while callbacks may still add
    // to the original.
    std::vector<std::string> Sequence() {
        std::lock_guard lock(mutex);
        return sequence;
    }

    // Loads one ad of `format` and waits for it.
    std::shared_ptr<DirectFullScreenAd> LoadOne(AdFormat format, const std::string& id) {
        std::shared_ptr<DirectFullScreenAd> loaded;
        std::mutex m;
        sdk->LoadFullScreen(format, id, {}, [&](std::shared_ptr<DirectFullScreenAd> ad, std::optional<DirectAdError>) {
            std::lock_guard lock(m);
            loaded = std::move(ad);
        });
        // One second equals the fixture's load latency. The completion refers to locals of this
        // method, so it has to run before the method returns; a profile with slower loads would
        // need a longer wait here.
        Frame(1);
        std::lock_guard lock(m);
        return loaded;
    }

    test::TestMainQueue queue;
    test::TestLog log;
    std::mutex mutex;
    std::vector<std::string> sequence;
    // Declared last and so destroyed first: its host callbacks point into the queue, the log and
    // the sequence above, which must outlive it.
    std::unique_ptr<LocalDirectAdNetwork> sdk;
};

// A unit in the game's style: on a failed load it moves to the next id at once, from the
// completion's own thread.
struct ListLoader {
    std::vector<std::string> ids;
    std::atomic<int> index{0};
    std::shared_ptr<DirectFullScreenAd> ad;  // written on the worker, read after WaitForWorker
    std::vector<std::thread::id> completionThreads;
    std::vector<int> errorCodes;

    // The completion captures this loader and the network by address, so both must stay alive
    // until the list has ended.
    void Start(DirectAdNetwork& network) {
        network.LoadInterstitial(ids[index], {}, [this, &network](std::shared_ptr<DirectFullScreenAd> loaded,
                                                                  std::optional<DirectAdError> error) {
            completionThreads.push_back(std::this_thread::get_id());
            if (!error) {
                ad = std::move(loaded);
                return;
            }
            errorCodes.push_back(error->code);
            // With three ids, a failure at index 0 moves on to 1, since 1 < 3. A failure at index
            // 2 stops there, since 3 < 3 is false, and ad stays null.
            if (index + 1 < static_cast<int>(ids.size())) {
                ++index;
                Start(network);
            }
        });
    }
};

TEST_F(LocalDirectAdNetworkTest, FailedIdsAreWalkedFromTheWorkerThread) {
    ListLoader loader;
    loader.ids = {"broken-id", "broken-id", "good-id"};
    loader.Start(*sdk);
    Frame(1);
    EXPECT_EQ(loader.index, 1) << "each retry waits for its own latency";
    // Two more seconds cover the second failure and the load of the good id, at one second each.
    Frame(2);
    ASSERT_NE(loader.ad, nullptr);
    EXPECT_EQ(loader.index, 2);
    EXPECT_EQ(loader.ad->AdUnitId(), "good-id");
    EXPECT_EQ(loader.ad->Format(), AdFormat::Interstitial);
    EXPECT_EQ(loader.errorCodes, (std::vector<int>{31, 31}));
    ASSERT_EQ(loader.completionThreads.size(), 3u);
    for (auto id : loader.completionThreads) {
        EXPECT_EQ(id, sdk->WorkerThreadId());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(LocalDirectAdNetworkTest, InvalidRequestsFailInsteadOfHanging) {
    std::atomic<int> errors{0};
    auto expectError = [&](std::shared_ptr<DirectFullScreenAd> ad, std::optional<DirectAdError> error) {
        EXPECT_EQ(ad, nullptr);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, LocalDirectAdNetwork::kErrorInvalidRequest);
        ++errors;
    };
    sdk->LoadFullScreen(AdFormat::Rewarded, "", {}, expectError);
    sdk->LoadFullScreen(AdFormat::Banner, "good-id", {}, expectError);
    // No time is ticked, so both refusals, the empty id and the format that is not full screen,
    // must arrive without waiting for a load latency.
    sdk->WaitForWorker();
    EXPECT_EQ(errors, 2);
}

// The fixture counts down 15 s for rewarded and 10 s for rewarded interstitial, and lets both
// close after 2 s. So 2.0 is the earliest close, well before the reward, and 9.75 is a single
// quarter-second tick short of it.
TEST_F(LocalDirectAdNetworkTest, RewardedKindsEarnOnlyWhenWatchedToTheEnd) {
    const struct {
        AdFormat format;
        double watchSeconds;
        int expectedRewards;
    } cases[] = {
        {AdFormat::Rewarded, 2.0, 0},
        {AdFormat::Rewarded, 15.0, 1},
        {AdFormat::RewardedInterstitial, 9.75, 0},
        {AdFormat::RewardedInterstitial, 10.0, 1},
    };
    for (const auto& c : cases) {
        auto ad = LoadOne(c.format, "good-id");
        ASSERT_NE(ad, nullptr);
        std::atomic<int> rewards{0};
        std::atomic<bool> offMain{false};
        const auto mainThread = std::this_thread::get_id();
        ad->Show([&](const DirectReward&) {
            ++rewards;
            offMain = std::this_thread::get_id() != mainThread;
        });
        Frame(c.watchSeconds);
        ASSERT_TRUE(sdk->PressClose());
        Frame(0.25);
        EXPECT_EQ(rewards, c.expectedRewards) << AdFormatKey(c.format) << " closed after " << c.watchSeconds;
        // offMain is written only inside the reward callback, so it says nothing in the cases that
        // earn no reward.
        if (c.expectedRewards > 0) {
            EXPECT_TRUE(offMain);
        }
    }
}

TEST_F(LocalDirectAdNetworkTest, ShowOpensOverTheAppPaysAndClosesBack) {
    auto ad = LoadOne(AdFormat::Interstitial, "good-id");
    ASSERT_NE(ad, nullptr);
    std::vector<DirectAdValue> paid;
    std::mutex paidMutex;
    ad->Events().opened.Subscribe([this] { Note("opened"); });
    ad->Events().closed.Subscribe([this] { Note("closed"); });
    ad->Events().paid.Subscribe([&](const DirectAdValue& value) {
        std::lock_guard lock(paidMutex);
        paid.push_back(value);
    });
    ad->Show();
    // The fixture lets an interstitial close after 5 s, so the press below comes as soon as it can
    // be accepted.
    Frame(5);
    ASSERT_TRUE(sdk->PressClose());
    Frame(0.25);
    // Back in the foreground first, then the ad's own closed notice on the main thread.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"background", "opened", "foreground", "closed"}));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].currencyCode, "USD");
    EXPECT_EQ(paid[0].precision, DirectAdValuePrecision::Estimated);
    // eCPM is the price of a thousand impressions, and micros are millionths: 2 / 1000 x 1,000,000
    // = 2,000. The fixture's upper bound of 12 gives 12,000 in the same way.
    EXPECT_GE(paid[0].valueMicros, 2'000);   // 2 USD eCPM = 0.002 USD per impression
    EXPECT_LE(paid[0].valueMicros, 12'000);  // 12 USD eCPM

    // An ad is shown once.
    std::vector<int> failures;
    ad->Events().failedToShow.Subscribe([&](const DirectAdError& error) { failures.push_back(error.code); });
    ad->Show();
    // No Frame runs between the second Show and this check, so the failure has to be reported
    // during the call itself.
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_FALSE(sdk->FullScreenAd().has_value());
}

TEST_F(LocalDirectAdNetworkTest, BannerViewAppearsWhenLoadedAndNeverAfterDestroy) {
    auto banner = sdk->CreateBannerView("good-id", DirectAdSize::AnchoredAdaptive(DirectAdOrientation::Landscape, 800),
                                        DirectAdPosition::Bottom);
    std::atomic<int> loaded{0};
    std::atomic<int> paid{0};
    banner->Events().loaded.Subscribe([&] { ++loaded; });
    banner->Events().paid.Subscribe([&](const DirectAdValue&) { ++paid; });
    banner->LoadAd({});
    EXPECT_TRUE(sdk->VisibleAdViews().empty());
    Frame(1);
    EXPECT_EQ(loaded, 1);
    // One second is far short of the fixture's 30-second banner refresh, so a single load and a
    // single payment are expected.
    EXPECT_EQ(paid, 1);
    auto views = sdk->VisibleAdViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].format, AdFormat::Banner);
    EXPECT_EQ(views[0].positionName, "bottom");
    EXPECT_EQ(views[0].widthDp, 800);
    banner->Hide();
    EXPECT_TRUE(sdk->VisibleAdViews().empty());
    banner->Show();
    EXPECT_EQ(sdk->VisibleAdViews().size(), 1u);
    banner->Destroy();
    EXPECT_TRUE(sdk->VisibleAdViews().empty());

    // Destroyed while loading: no notification, nothing on screen, ever.
    auto rect = sdk->CreateBannerView("good-id", DirectAdSize::MediumRectangle(), DirectAdPosition::BottomLeft);
    std::atomic<int> rectEvents{0};
    rect->Events().loaded.Subscribe([&] { ++rectEvents; });
    rect->Events().loadFailed.Subscribe([&](const DirectAdError&) { ++rectEvents; });
    rect->LoadAd({});
    // Halfway through the one-second latency, so the load is still pending when the view is
    // destroyed.
    Frame(0.5);
    rect->Destroy();
    // Long enough to pass both the rest of the load and a 30-second refresh, so a late completion
    // or a refresh would be caught.
    Frame(40);
    EXPECT_EQ(rectEvents, 0);
    EXPECT_TRUE(sdk->VisibleAdViews().empty());
}

TEST_F(LocalDirectAdNetworkTest, MediumRectangleViewIsDrawnAtItsSize) {
    auto rect = sdk->CreateBannerView("good-id", DirectAdSize::MediumRectangle(), DirectAdPosition::BottomLeft);
    rect->LoadAd({});
    Frame(1);
    const auto views = sdk->VisibleAdViews();
    ASSERT_EQ(views.size(), 1u);
    // The call that created the view passes no format, so MRec has to follow from the requested
    // size.
    EXPECT_EQ(views[0].format, AdFormat::MRec);
    EXPECT_EQ(views[0].widthDp, 300);
    EXPECT_EQ(views[0].heightDp, 250);
    EXPECT_EQ(views[0].anchor, (ScreenAnchor{ScreenAnchorX::Left, ScreenAnchorY::Bottom}));
}

// In the table the height stays between 50 and 90 in portrait and between 32 and 90 in landscape.
// Widths of 2000 and 3000 reach the upper limit, and a width of 0 still gets the lower one.
TEST(DirectAdSize, AnchoredAdaptiveHeightGrowsWithWidthWithinLimits) {
    const struct {
        DirectAdOrientation orientation;
        int width;
        int expectedHeight;
    } cases[] = {
        {DirectAdOrientation::Portrait, 320, 50},  {DirectAdOrientation::Portrait, 400, 60},
        {DirectAdOrientation::Portrait, 2000, 90}, {DirectAdOrientation::Landscape, 320, 32},
        {DirectAdOrientation::Landscape, 800, 56}, {DirectAdOrientation::Landscape, 3000, 90},
        {DirectAdOrientation::Landscape, 0, 32},
    };
    for (const auto& c : cases) {
        const auto size = DirectAdSize::AnchoredAdaptive(c.orientation, c.width);
        EXPECT_EQ(size.heightDp, c.expectedHeight) << c.width;
        EXPECT_TRUE(size.adaptive);
    }
}

TEST_F(LocalDirectAdNetworkTest, IdsNeverReachTheLog) {
    auto json = test::FixtureProfileJson();
    // Makes the first id fail, so the log is checked for failed loads as well as for successful
    // loads, a banner and a show.
    json["ad_unit_overrides"]["secret-unit-b"] = {{"error", {{"code", 3}, {"message", "No fill"}}}};
    Build(test::ProfileFrom(json));
    ListLoader loader;
    loader.ids = {"secret-unit-b", "secret-unit-a"};
    loader.Start(*sdk);
    auto view = sdk->CreateBannerView("secret-unit-c", DirectAdSize::Banner(), DirectAdPosition::Top);
    view->LoadAd({});
    // One second for the failing id and one for the id after it; the banner loads within the same
    // time.
    Frame(2);
    ASSERT_NE(loader.ad, nullptr);
    loader.ad->Show();
    Frame(5);
    sdk->PressClose();
    Frame(1);
    const auto lines = log.Lines();
    // Without a minimum number of lines, an empty log would pass the loop below without proving
    // anything.
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_EQ(line.find("secret-unit"), std::string::npos) << line;
}

}  // namespace
}  // namespace dp::sdk
