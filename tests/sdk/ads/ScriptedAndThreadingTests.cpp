// The scripted SDKs tests drive, and the thread hand-over pieces under both SDKs.

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/ads/AdTestSupport.h"
#include "sdk/ads/LocalMediationSdk.h"
#include "sdk/ads/ScriptedDirectAdNetwork.h"
#include "sdk/ads/ScriptedMediationSdk.h"
#include "sdk/ads/SdkEvent.h"

namespace dp::sdk {
namespace {

// Runs `fn` on a fresh thread and returns that thread's id.
template <typename Fn>
std::thread::id OnOtherThread(Fn fn) {
    std::thread::id id;
    std::thread thread([&] {
        // The id is taken inside the new thread, so a test can compare it with the id a handler
        // records for itself.
        id = std::this_thread::get_id();
        fn();
    });
    // Joining before the return makes everything fn wrote visible to the caller, so tests may read
    // plain variables set on the other thread without a lock.
    thread.join();
    return id;
}

TEST(SdkEvent, HandlersRunInOrderAndMayUnsubscribeThemselves) {
    SdkEvent<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the handler because the lambda captures it by reference. It is assigned
    // when Subscribe returns and read only later, during Invoke.
    int selfToken = 0;
    event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    selfToken = event.Subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        // Removes the handler while Invoke is still going through the list. The handler after it
        // must not be skipped, which is why c1 is expected in the first round.
        event.Unsubscribe(selfToken);
    });
    event.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
    // Token 0 means nothing was subscribed.
    EXPECT_EQ(event.Subscribe({}), 0) << "an empty handler is refused";
}

TEST(ScriptedMediationSdk, RecordsWhatTheGamePassesWithoutTheKey) {
    ScriptedMediationSdk sdk;
    sdk.SetHasUserConsent(true);
    sdk.SetSdkKey("the-key");
    sdk.InitializeSdk();
    sdk.CreateBanner("b", MediationAdPosition::TopCenter);
    sdk.SetBannerExtraParameter("b", "adaptive_banner", "true");
    sdk.ShowBanner("b");
    sdk.CreateMRec("m", MediationAdPosition::BottomLeft);
    // Each call is an operation, an ad unit id and a detail. Positions are recorded as enum
    // numbers, so TopCenter gives "1" and BottomLeft "6", and the key's detail is left blank.
    const std::vector<ScriptedMediationSdk::Call> expected = {
        {"SetHasUserConsent", "", "true"},
        {"SetSdkKey", "", ""},
        {"InitializeSdk", "", ""},
        {"CreateBanner", "b", "1"},
        {"SetBannerExtraParameter", "b", "adaptive_banner=true"},
        {"ShowBanner", "b", ""},
        {"CreateMRec", "m", "6"},
    };
    EXPECT_EQ(sdk.Calls(), expected);
    EXPECT_EQ(sdk.SdkKey(), "the-key");
    EXPECT_FALSE(sdk.IsInitialized()) << "initialisation completes only when the test says";
    bool initialized = false;
    // The flag copies the consent value, so it turns true only if the event fires and also carries
    // the consent set at the start.
    sdk.Events().initialized.Subscribe([&](const MediationSdkConfiguration& c) { initialized = c.hasUserConsent; });
    sdk.CompleteInitialization();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_TRUE(initialized);
}

TEST(ScriptedMediationSdk, ShowsConsumeReadinessAndCanThrow) {
    ScriptedMediationSdk sdk;
    sdk.SetReady(AdFormat::Rewarded, "r", true);
    EXPECT_TRUE(sdk.IsRewardedAdReady("r"));
    // Readiness is kept per format and id: "r" was made ready as a rewarded ad only.
    EXPECT_FALSE(sdk.IsInterstitialReady("r"));
    sdk.ShowRewardedAd("r");
    EXPECT_FALSE(sdk.IsRewardedAdReady("r"));
    ASSERT_EQ(sdk.CallsOf("ShowRewardedAd").size(), 1u);
    // Placement and custom data are joined by "|", so two empty values leave the bar alone.
    EXPECT_EQ(sdk.CallsOf("ShowRewardedAd")[0].detail, "|") << "no placement, no custom data";
    sdk.ThrowOnNextShow("boom");
    EXPECT_THROW(sdk.ShowInterstitial("i"), std::runtime_error);
    // The armed exception is used up by the first show. The second passes although "i" was never
    // made ready.
    EXPECT_NO_THROW(sdk.ShowInterstitial("i"));
}

TEST(ScriptedMediationSdk, RewardCanBeDeliveredFromAnotherThread) {
    ScriptedMediationSdk sdk;
    std::atomic<bool> rewarded{false};
    std::thread::id handlerThread;
    sdk.Events().rewardedReceivedReward.Subscribe([&](const std::string& id, const MediationReward&, const MediationAdInfo& info) {
        handlerThread = std::this_thread::get_id();
        rewarded = id == "r" && info.adFormat == "REWARDED";
    });
    const auto deliverer = OnOtherThread([&] { sdk.DeliverReward("r"); });
    EXPECT_TRUE(rewarded);
    EXPECT_EQ(handlerThread, deliverer);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST(ScriptedDirectAdNetwork, TestCompletesLoadsRewardsAndViews) {
    ScriptedDirectAdNetwork sdk;
    std::shared_ptr<DirectFullScreenAd> received;
    std::optional<DirectAdError> failure;
    std::thread::id completionThread;
    // One callback serves all the loads and overwrites both results each time, so the assertions
    // below see only the latest completion.
    auto completion = [&](std::shared_ptr<DirectFullScreenAd> ad, std::optional<DirectAdError> error) {
        completionThread = std::this_thread::get_id();
        received = std::move(ad);
        failure = std::move(error);
    };
    sdk.LoadRewarded("A", {}, completion);
    sdk.LoadRewarded("B", {}, completion);
    EXPECT_EQ(sdk.PendingLoadCount(), 2u);
    // Pending loads finish oldest first: this fails "A" and leaves "B" for the next completion.
    EXPECT_TRUE(sdk.FailNextLoad({3, "No fill", "test"}));
    EXPECT_EQ(received, nullptr);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, 3);

    const auto completer = OnOtherThread([&] { sdk.CompleteNextLoad(); });
    EXPECT_EQ(completionThread, completer);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->AdUnitId(), "B");
    // The success passed an empty error, which replaced the failure left by "A".
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(sdk.CompleteNextLoad(), nullptr) << "nothing left pending";

    EXPECT_FALSE(sdk.EarnReward()) << "no show yet";
    std::atomic<int> rewards{0};
    received->Show([&](const DirectReward&) { ++rewards; });
    OnOtherThread([&] { EXPECT_TRUE(sdk.EarnReward()); });
    EXPECT_EQ(rewards, 1);
    ASSERT_EQ(sdk.ShownAds().size(), 1u);

    sdk.LoadInterstitial("I", {}, completion);
    auto inter = sdk.CompleteNextLoad();
    sdk.ThrowOnNextShow("show exploded");
    // The exception is armed after the ad was loaded, so it applies to ads already handed out.
    EXPECT_THROW(inter->Show(), std::runtime_error);

    auto view = sdk.CreateBannerView("V", DirectAdSize::MediumRectangle(), DirectAdPosition::BottomLeft);
    view->LoadAd({});
    view->LoadAd({});
    EXPECT_EQ(sdk.LoadCountOf(*view), 2);
    EXPECT_TRUE(sdk.IsVisible(*view));
    view->Destroy();
    EXPECT_FALSE(sdk.IsVisible(*view));
    view->LoadAd({});
    EXPECT_EQ(sdk.LoadCountOf(*view), 2) << "a destroyed view does not load";
}

// With settling off the reward races the main loop, as on a phone: the main thread keeps
// ticking and sees the hand-over only through the flag the handler sets.
TEST(LocalMediationSdkThreads, UnsettledRewardRacesTheMainLoop) {
    // Declared before the SDK because the dispatcher keeps a pointer to this queue. Locals are
    // destroyed in reverse order, so the queue outlives the SDK.
    test::TestMainQueue queue;
    AdSdkHost host;
    host.dispatcher = queue.Dispatcher();
    host.settleWorkerInUpdate = false;
    LocalMediationSdk sdk(test::FixtureProfile(), host);
    std::atomic<bool> rewardFlag{false};
    std::atomic<std::thread::id> rewardThread{};
    sdk.Events().rewardedReceivedReward.Subscribe([&](const std::string&, const MediationReward&, const MediationAdInfo&) {
        // Stored before the flag, so once the main thread sees the flag set, the thread id is
        // already there to read.
        rewardThread = std::this_thread::get_id();
        rewardFlag = true;
    });
    sdk.SetSdkKey("k");
    sdk.InitializeSdk();
    // The fixture initialises in 0.5 s, which is two ticks of 0.25; the 1 s load below takes four.
    test::Tick(sdk, 0.5);
    sdk.LoadRewardedAd("r");
    test::Tick(sdk, 1);
    queue.Drain();
    ASSERT_TRUE(sdk.IsRewardedAdReady("r"));
    sdk.ShowRewardedAd("r");
    // Sixty ticks cover the fixture's 15 s rewarded countdown.
    test::Tick(sdk, 15);
    // A real-time limit, so a reward that never arrives fails the test instead of hanging it. The
    // updates in the loop pass 0.0 and add no simulated time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!rewardFlag && std::chrono::steady_clock::now() < deadline) sdk.Update(0.0);
    EXPECT_TRUE(rewardFlag);
    EXPECT_EQ(rewardThread.load(), sdk.WorkerThreadId());
}

}  // namespace
}  // namespace dp::sdk
