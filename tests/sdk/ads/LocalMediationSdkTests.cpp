// The local mediation SDK: initialisation, load latency and fill, full-screen shows with
// their countdown, reward hand-off on the worker thread, banners, and what reaches the log.

#include <algorithm>
#include <set>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/AdTestSupport.h"
#include "sdk/ads/AdUnitSettings.h"
#include "sdk/ads/LocalMediationSdk.h"

namespace dp::sdk {
namespace {

using test::FixtureProfile;
using test::Tick;

constexpr const char* kInter = "med-inter";
constexpr const char* kRewarded = "med-rewarded";

// A manual main queue and a captured log stand in for the host. The host's background and
// foreground callbacks and the full-screen events write into one `sequence`, so a test can compare
// the order of platform and ad notifications in a single vector.
class LocalMediationSdkTest : public ::testing::Test {
protected:
    LocalMediationSdkTest() { Build(FixtureProfile()); }

    // Replaces the SDK, so a test with a changed profile calls it again after the constructor
    // already has. Handlers a test added before that are gone with the old instance, and
    // Initialize must follow, since the new one starts uninitialised.
    void Build(AdProfile profile, std::optional<std::uint64_t> seed = std::nullopt) {
        // Destroys the old SDK before the new one is constructed; the assignment below alone would
        // keep both alive on the same queue and log for a moment.
        sdk.reset();
        AdSdkHost host;
        host.dispatcher = queue.Dispatcher();
        host.onAppBackground = [this] { sequence.push_back("background"); };
        host.onAppForeground = [this] { sequence.push_back("foreground"); };
        host.log = log.Sink();
        sdk = std::make_unique<LocalMediationSdk>(std::move(profile), host, seed);
        auto& events = sdk->Events();
        for (auto* format : {&events.interstitial, &events.rewarded, &events.appOpen}) {
            format->displayed.Subscribe([this](const std::string&, const MediationAdInfo&) { sequence.push_back("displayed"); });
            format->hidden.Subscribe([this](const std::string&, const MediationAdInfo&) { sequence.push_back("hidden"); });
            format->displayFailed.Subscribe([this](const std::string&, const MediationErrorInfo& e, const MediationAdInfo&) {
                sequence.push_back("displayFailed " + std::to_string(e.code));
            });
        }
        events.rewardedReceivedReward.Subscribe([this](const std::string&, const MediationReward&, const MediationAdInfo&) {
            // Runs on the SDK's worker. `rewards` is atomic but `rewardThread` is a plain id, so
            // read it only after Frame has waited for the worker.
            rewards++;
            rewardThread = std::this_thread::get_id();
        });
    }

    // Ticks, then runs the main-thread work and the worker's deliveries, as a frame would.
    void Frame(double seconds) {
        // Waiting for the worker before draining means that whatever it hands to the main queue
        // during this tick also runs in this frame. Without the two calls the assertions would
        // race the worker or miss queued notifications.
        Tick(*sdk, seconds);
        sdk->WaitForWorker();
        queue.Drain();
    }

    // Leaves the SDK initialised with consent given. The half second is the fixture profile's
    // initialisation latency. It returns void because ASSERT_TRUE requires that.
    void Initialize() {
        sdk->SetHasUserConsent(true);
        sdk->SetSdkKey("fixture-key-9f8e7d");
        sdk->InitializeSdk();
        Frame(0.5);
        ASSERT_TRUE(sdk->IsInitialized());
    }

    test::TestMainQueue queue;
    test::TestLog log;
    std::vector<std::string> sequence;
    std::atomic<int> rewards{0};
    std::thread::id rewardThread;
    // Declared last and so destroyed first, while the queue, the log and the members its callbacks
    // write to still exist.
    std::unique_ptr<LocalMediationSdk> sdk;
};

// The quarter-second frames bracket the latency: at 0.25 s the SDK must still be uninitialised, at
// 0.5 s it must be ready and have announced it.
TEST_F(LocalMediationSdkTest, InitialisesAfterItsLatencyAndReportsConsent) {
    bool notified = false;
    bool consentSeen = false;
    sdk->Events().initialized.Subscribe([&](const MediationSdkConfiguration& c) {
        notified = true;
        consentSeen = c.hasUserConsent;
    });
    sdk->SetHasUserConsent(true);
    sdk->SetSdkKey("fixture-key");
    sdk->InitializeSdk();
    Frame(0.25);
    EXPECT_FALSE(sdk->IsInitialized());
    Frame(0.25);
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_TRUE(notified);
    EXPECT_TRUE(consentSeen);
}

TEST_F(LocalMediationSdkTest, WithoutAKeyItNeverInitialises) {
    sdk->InitializeSdk();
    Frame(10);
    EXPECT_FALSE(sdk->IsInitialized());
    // Loads before initialisation fail instead of silently succeeding.
    std::vector<int> failures;
    sdk->Events().interstitial.loadFailed.Subscribe(
        [&](const std::string&, const MediationErrorInfo& e) { failures.push_back(e.code); });
    sdk->LoadInterstitial(kInter);
    Frame(2);
    EXPECT_FALSE(sdk->IsInterstitialReady(kInter));
    EXPECT_EQ(failures, std::vector<int>{LocalMediationSdk::kErrorNotInitialized});
}

// The fixture profile's loads take 1 s: after 0.75 s there is neither readiness nor an event, and
// the last 0.25 s brings both.
TEST_F(LocalMediationSdkTest, LoadBecomesReadyOnlyAfterItsLatency) {
    Initialize();
    std::vector<std::string> loaded;
    sdk->Events().interstitial.loaded.Subscribe(
        [&](const std::string& id, const MediationAdInfo& info) { loaded.push_back(id + " " + info.adFormat); });
    sdk->LoadInterstitial(kInter);
    Frame(0.75);
    EXPECT_FALSE(sdk->IsInterstitialReady(kInter));
    EXPECT_TRUE(loaded.empty());
    Frame(0.25);
    EXPECT_TRUE(sdk->IsInterstitialReady(kInter));
    EXPECT_EQ(loaded, std::vector<std::string>{std::string(kInter) + " INTER"});
    // Readiness is per format and id.
    EXPECT_FALSE(sdk->IsRewardedAdReady(kInter));
    EXPECT_FALSE(sdk->IsInterstitialReady("other-id"));
}

// A good id is loaded next to the broken one in each round. Exactly three failures, one per round,
// show that the override goes by id and leaves the other rewarded id alone.
TEST_F(LocalMediationSdkTest, IdWithAnErrorOverrideAlwaysFailsWithIt) {
    Initialize();
    std::vector<int> codes;
    sdk->Events().rewarded.loadFailed.Subscribe(
        [&](const std::string&, const MediationErrorInfo& e) { codes.push_back(e.code); });
    for (int attempt = 0; attempt < 3; ++attempt) {
        sdk->LoadRewardedAd("broken-id");
        sdk->LoadRewardedAd(kRewarded);
        Frame(1);
    }
    EXPECT_EQ(codes, (std::vector<int>{31, 31, 31}));
    EXPECT_TRUE(sdk->IsRewardedAdReady(kRewarded));
    EXPECT_FALSE(sdk->IsRewardedAdReady("broken-id"));
}

// Outcomes of a flaky profile for one id, as a string of 'F' (fill) and 'x' (failure).
std::string FlakyOutcomes(std::uint64_t seed) {
    auto json = test::FixtureProfileJson();
    for (auto& [key, value] : json["fill"].items()) value = 0.5;
    // The longest latency, 900 ms, is shorter than the one-second tick below, so a load is settled
    // before the next one starts.
    json["latency_ms"] = {{"min", 200}, {"max", 900}};
    test::TestMainQueue queue;
    AdSdkHost host;
    host.dispatcher = queue.Dispatcher();
    LocalMediationSdk sdk(test::ProfileFrom(json), host, seed);
    std::string outcomes;
    sdk.Events().interstitial.loaded.Subscribe([&](const std::string&, const MediationAdInfo& info) {
        // Keeps the network's last letter too: "Net A" from position 4 is "A", so a fill adds "FA"
        // or "FB". Comparing two runs thus also compares which network filled.
        outcomes += "F" + info.networkName.substr(4);
    });
    sdk.Events().interstitial.loadFailed.Subscribe([&](const std::string&, const MediationErrorInfo&) { outcomes += "x"; });
    sdk.SetSdkKey("k");
    sdk.InitializeSdk();
    for (int i = 0; i < 24; ++i) {
        sdk.LoadInterstitial(kInter);
        Tick(sdk, 1);
        queue.Drain();
        if (sdk.IsInterstitialReady(kInter)) {
            sdk.ShowInterstitial(kInter);
            Tick(sdk, 5);
            sdk.PressClose();
            queue.Drain();
        }
    }
    return outcomes;
}

TEST(LocalMediationSdkProfile, SameSeedGivesTheSameRunAndFillFollowsTheProfile) {
    const std::string first = FlakyOutcomes(42);
    EXPECT_EQ(first, FlakyOutcomes(42));
    EXPECT_NE(first, FlakyOutcomes(43));
    // A network letter is neither 'F' nor 'x', so counting those two gives one per load: "FAxFB"
    // is two fills and one failure.
    const auto fills = std::count(first.begin(), first.end(), 'F');
    const auto failures = std::count(first.begin(), first.end(), 'x');
    EXPECT_EQ(fills + failures, 24);
    EXPECT_GT(fills, 4);  // 0.5 fill over 24 loads: neither all nor none
    EXPECT_GT(failures, 4);
}

TEST_F(LocalMediationSdkTest, NoFillProfileReportsTheProfileError) {
    auto json = test::FixtureProfileJson();
    for (auto& [key, value] : json["fill"].items()) value = 0.0;
    // Replaces the SDK the constructor built; the subscription below comes later because it must
    // be on the new instance.
    Build(test::ProfileFrom(json));
    Initialize();
    std::vector<std::string> failures;
    sdk->Events().appOpen.loadFailed.Subscribe(
        [&](const std::string&, const MediationErrorInfo& e) { failures.push_back(std::to_string(e.code) + " " + e.message); });
    sdk->LoadAppOpenAd("med-ao");
    Frame(1);
    EXPECT_EQ(failures, std::vector<std::string>{"204 No fill"});
    EXPECT_FALSE(sdk->IsAppOpenAdReady("med-ao"));
}

TEST_F(LocalMediationSdkTest, RewardIsEarnedOnlyWhenWatchedToTheEnd) {
    const struct {
        double watchSeconds;
        int expectedRewards;
    } cases[] = {{2.0, 0}, {14.75, 0}, {15.0, 1}, {40.0, 1}};
    Initialize();
    for (const auto& c : cases) {
        // The fixture's counter keeps running across shows; without the reset the last case would
        // read 2.
        rewards = 0;
        sdk->LoadRewardedAd(kRewarded);
        Frame(1);
        ASSERT_TRUE(sdk->IsRewardedAdReady(kRewarded));
        sdk->ShowRewardedAd(kRewarded);
        Frame(c.watchSeconds);
        ASSERT_TRUE(sdk->PressClose()) << c.watchSeconds;
        Frame(0.25);
        EXPECT_EQ(rewards, c.expectedRewards) << "closed after " << c.watchSeconds << " s";
        EXPECT_FALSE(sdk->FullScreenAd().has_value());
    }
}

// Follows the 5 s interstitial countdown: 5.0 at the show, 0.25 after 4.75 s, and a close button
// at zero. PressClose returns false until then and leaves the ad up.
TEST_F(LocalMediationSdkTest, OverlayShowsCountdownAndCloseOnlyWhenAllowed) {
    Initialize();
    sdk->LoadInterstitial(kInter);
    Frame(1);
    sdk->ShowInterstitial(kInter);
    // Available without a frame in between. This is a snapshot, which is why the later checks ask
    // FullScreenAd again.
    auto overlay = sdk->FullScreenAd();
    ASSERT_TRUE(overlay.has_value());
    EXPECT_EQ(overlay->format, AdFormat::Interstitial);
    EXPECT_DOUBLE_EQ(overlay->secondsRemaining, 5.0);
    EXPECT_FALSE(overlay->closeAvailable);
    EXPECT_FALSE(sdk->PressClose());  // the close button is not there yet
    Frame(4.75);
    EXPECT_FALSE(sdk->PressClose());
    EXPECT_DOUBLE_EQ(sdk->FullScreenAd()->secondsRemaining, 0.25);
    Frame(0.25);
    EXPECT_TRUE(sdk->FullScreenAd()->closeAvailable);
    EXPECT_TRUE(sdk->PressClose());
    EXPECT_FALSE(sdk->FullScreenAd().has_value());
}

TEST_F(LocalMediationSdkTest, RewardArrivesOnTheWorkerThread) {
    Initialize();
    sdk->LoadRewardedAd(kRewarded);
    Frame(1);
    sdk->ShowRewardedAd(kRewarded);
    Frame(15);
    EXPECT_EQ(rewards, 1);
    EXPECT_NE(rewardThread, std::this_thread::get_id());
    EXPECT_EQ(rewardThread, sdk->WorkerThreadId());
    // The reward arrives while the ad is still up: the game is "in the background".
    EXPECT_TRUE(sdk->FullScreenAd().has_value());
}

TEST_F(LocalMediationSdkTest, FullScreenShowSendsTheAppToTheBackgroundAndBack) {
    Initialize();
    sdk->LoadInterstitial(kInter);
    Frame(1);
    sequence.clear();
    sdk->ShowInterstitial(kInter);
    // The platform covers the app at once; the ad's own notifications wait for the main thread.
    EXPECT_EQ(sequence, (std::vector<std::string>{"background"}));
    Frame(0.25);
    EXPECT_EQ(sequence, (std::vector<std::string>{"background", "displayed"}));
    // Brings the time on screen to 5.25 s, past the 5 s countdown; PressClose would be refused
    // earlier.
    Frame(5);
    sdk->PressClose();
    EXPECT_EQ(sequence, (std::vector<std::string>{"background", "displayed", "foreground"}))
        << "the app is back before it hears that the ad was hidden";
    queue.Drain();
    EXPECT_EQ(sequence, (std::vector<std::string>{"background", "displayed", "foreground", "hidden"}));
    EXPECT_FALSE(sdk->IsInterstitialReady(kInter)) << "a shown ad is used up";
}

// Two refusals with different codes. A show with nothing loaded must not send the app to the
// background, so the first sequence holds the failure alone. The app-open show over a running
// interstitial fails without using up its own ad.
TEST_F(LocalMediationSdkTest, ShowWithoutAReadyAdOrOverAnotherAdFails) {
    Initialize();
    sdk->ShowInterstitial(kInter);
    Frame(0.25);
    EXPECT_EQ(sequence, std::vector<std::string>{"displayFailed " + std::to_string(LocalMediationSdk::kErrorNotReady)});
    EXPECT_FALSE(sdk->FullScreenAd().has_value());

    sequence.clear();
    sdk->LoadInterstitial(kInter);
    sdk->LoadAppOpenAd("med-ao");
    Frame(1);
    sdk->ShowInterstitial(kInter);
    sdk->ShowAppOpenAd("med-ao");
    Frame(0.25);
    EXPECT_EQ(sequence, (std::vector<std::string>{"background", "displayed",
                                                  "displayFailed " + std::to_string(LocalMediationSdk::kErrorAlreadyShowing)}));
    EXPECT_TRUE(sdk->IsAppOpenAdReady("med-ao")) << "a refused show keeps its ad";
}

// Ten rounds with one interstitial and one rewarded show each give exactly 20 payments. The
// rewarded ad is closed after 2 s, too early for a reward, yet its impression is still paid.
TEST_F(LocalMediationSdkTest, RevenueIsPaidPerImpressionWithinTheProfileRange) {
    Initialize();
    const AdProfile profile = FixtureProfile();
    std::vector<MediationAdInfo> paid;
    auto record = [&](const std::string&, const MediationAdInfo& info) { paid.push_back(info); };
    sdk->Events().interstitial.revenuePaid.Subscribe(record);
    sdk->Events().rewarded.revenuePaid.Subscribe(record);
    for (int i = 0; i < 10; ++i) {
        sdk->LoadInterstitial(kInter);
        sdk->LoadRewardedAd(kRewarded);
        Frame(1);
        sdk->ShowInterstitial(kInter);
        Frame(5);
        sdk->PressClose();
        // The interstitial's close has freed the screen at once, so this show needs no frame in
        // between. Of the two strings, the first is the placement that the revenue record must
        // repeat.
        sdk->ShowRewardedAd(kRewarded, {"LevelFailed", "extra"});
        Frame(2);
        sdk->PressClose();
        queue.Drain();
    }
    ASSERT_EQ(paid.size(), 20u);
    std::set<double> distinct;
    for (const auto& info : paid) {
        const AdFormat format = info.adFormat == "INTER" ? AdFormat::Interstitial : AdFormat::Rewarded;
        // eCPM is the revenue of a thousand impressions, so one impression lies between min/1000
        // and max/1000; an eCPM of 8 would be 0.008.
        const auto range = profile.ecpm[AdFormatIndex(format)];
        EXPECT_GE(info.revenue, range.min / 1000.0) << info.adFormat;
        EXPECT_LE(info.revenue, range.max / 1000.0) << info.adFormat;
        EXPECT_TRUE(info.networkName == "Net A" || info.networkName == "Net B") << info.networkName;
        EXPECT_EQ(info.adUnitIdentifier, format == AdFormat::Interstitial ? kInter : kRewarded);
        if (format == AdFormat::Rewarded) {
            EXPECT_EQ(info.placement, "LevelFailed");
        }
        distinct.insert(info.revenue);
    }
    // The set drops equal amounts. A fixed price per format would leave only two entries, so more
    // than ten needs variation within a format.
    EXPECT_GT(distinct.size(), 10u) << "revenue should vary between impressions";
}

// ShowBanner comes before the load has finished: the view appears, and the first payment is made,
// only when the 1 s load ends. Hiding takes the view away at once and stops the payments.
TEST_F(LocalMediationSdkTest, BannerIsVisibleOnlyWhileShownAndPaidOnEachRefresh) {
    Initialize();
    int paid = 0;
    sdk->Events().banner.revenuePaid.Subscribe([&](const std::string&, const MediationAdInfo&) { ++paid; });
    sdk->CreateBanner("med-banner", MediationAdPosition::TopCenter);
    sdk->SetBannerExtraParameter("med-banner", "adaptive_banner", "true");
    sdk->ShowBanner("med-banner");
    Frame(0.75);
    EXPECT_TRUE(sdk->VisibleAdViews().empty()) << "not loaded yet";
    Frame(0.25);
    auto views = sdk->VisibleAdViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].format, AdFormat::Banner);
    EXPECT_EQ(views[0].positionName, "top-center");
    EXPECT_TRUE(views[0].fullWidth);
    EXPECT_EQ(paid, 1);
    Frame(31);  // one refresh, then the refreshed ad is paid again
    EXPECT_EQ(paid, 2);
    sdk->HideBanner("med-banner");
    EXPECT_TRUE(sdk->VisibleAdViews().empty());
    // Almost twice the 31 s that brought one more payment, so a refresh that kept paying while
    // hidden would show in the count.
    Frame(61);
    EXPECT_EQ(paid, 2) << "a hidden banner earns nothing";

    sdk->CreateMRec("med-mrec", MediationAdPosition::BottomLeft);
    sdk->ShowMRec("med-mrec");
    Frame(1);
    views = sdk->VisibleAdViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].format, AdFormat::MRec);
    EXPECT_EQ(views[0].anchor, (ScreenAnchor{ScreenAnchorX::Left, ScreenAnchorY::Bottom}));
    EXPECT_EQ(views[0].widthDp, 300);
    EXPECT_EQ(views[0].heightDp, 250);
    sdk->DestroyMRec("med-mrec");
    EXPECT_TRUE(sdk->VisibleAdViews().empty());
}

// Walks through refused, failed and successful calls with the ids and key from the project's
// settings file, then searches the captured lines for each of its secrets. The log member outlives
// the rebuild, so lines from the constructor's SDK are searched as well.
TEST_F(LocalMediationSdkTest, KeyAndIdsNeverReachTheLog) {
    ASSERT_FALSE(test::SourceDir().empty()) << "DP_SOURCE_DIR is not set";
    const auto settings = AdUnitSettings::LoadFile(test::SourceDir() / "data" / "ads" / "ad_units.json");
    ASSERT_TRUE(settings.ok()) << settings.error();
    const auto& ids = settings.value().mediation;
    auto json = test::FixtureProfileJson();
    // Makes the rewarded load fail, so the run also covers a load error and, further down, a
    // refused show for a configured id.
    json["ad_unit_overrides"][ids.rewarded] = {{"error", {{"code", 2}, {"message", "Network error"}}}};
    Build(test::ProfileFrom(json));

    sdk->LoadInterstitial(ids.interstitial);  // before initialisation: refused, and logged
    sdk->SetHasUserConsent(true);
    sdk->SetSdkKey(ids.sdkKey);
    sdk->InitializeSdk();
    Frame(0.5);
    sdk->LoadInterstitial(ids.interstitial);
    sdk->LoadRewardedAd(ids.rewarded);
    sdk->LoadAppOpenAd(ids.appOpen);
    sdk->CreateBanner(ids.banner, MediationAdPosition::TopCenter);
    sdk->ShowBanner(ids.banner);
    sdk->ShowMRec(ids.mrec);  // before creation: warned about
    Frame(1);
    sdk->ShowRewardedAd(ids.rewarded);
    sdk->ShowInterstitial(ids.interstitial);
    Frame(5);
    sdk->PressClose();
    Frame(1);

    const auto lines = log.Lines();
    // With an empty log the search below would pass without checking a thing.
    ASSERT_GT(lines.size(), 8u);
    for (const auto& secret : settings.value().AllSecrets()) {
        for (const auto& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace dp::sdk
