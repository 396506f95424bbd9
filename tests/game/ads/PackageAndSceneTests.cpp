// The ads package root across scene loads, and the test screen on the local SDKs: its
// buttons reach the facade, the full-screen ad is drawn with its countdown and close
// button, and neither the key nor any ad-unit id reaches the log.

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsOverlayView.h"
#include "game/ads/AdsPackageGroup.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsTestScene.h"
#include "game/ads/LocalAdSdks.h"

namespace dp::game::test {
namespace {

class PackageTest : public AdsTest {};

// Both scenes build the package, so the second load brings a second root while the first one is
// still alive. The test passes only if the survivor is the original object and the newcomer has
// gone.
TEST_F(PackageTest, RootSurvivesLoadsAndALaterCopyRemovesItself) {
    world.RegisterScene("Loading", 0, [](World& w) { BuildAdsPackage(w, TestUnits(), {false, false}); });
    world.RegisterScene("MainMenu", 1, [](World& w) { BuildAdsPackage(w, TestUnits(), {false, false}); });
    ASSERT_TRUE(world.LoadSceneNow("Loading"));
    Frames(1);
    AdsHandler* handler = AdsHandler::Instance.Get();
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(AdsPackageGroup::Current(), nullptr);
    // The address is kept so that the check after the second load compares identity. A root that
    // was destroyed and rebuilt would satisfy a mere null check.
    SceneObject* root = &AdsPackageGroup::Current()->GetObject();

    // The notice and the background are real widgets.
    ASSERT_TRUE(handler->AdBg && handler->NoAds);
    EXPECT_NE(handler->AdBg->GetComponent<Image>(), nullptr);
    // The notice is inactive at this point, as the checks below confirm, so the lookup is told to
    // take in inactive objects too.
    const Text* notice = handler->NoAds->GetComponentInChildren<Text>(true);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, "No ads available right now");
    EXPECT_FALSE(handler->AdBg->ActiveSelf());
    EXPECT_FALSE(handler->NoAds->ActiveSelf());

    // This load is only requested here, unlike LoadSceneNow above. The two frames let it happen
    // and let the later copy remove itself before anything is counted.
    world.LoadScene("MainMenu");
    Frames(2);
    EXPECT_EQ(AdsHandler::Instance.Get(), handler);
    EXPECT_EQ(&AdsPackageGroup::Current()->GetObject(), root);
    // Inactive objects are counted as well, so a copy that was only switched off would still show
    // up as 2.
    EXPECT_EQ(world.FindObjectsOfType<AdsHandler>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<MaxAdsManagerWrapper>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<AdsManagerWrapper>(true).size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Interstitial>(true).size(), 1u);
}

// The test screen on the game's own local SDKs, as `--scene AdsTest` runs it.
class AdsTestSceneTest : public AdsTest {
protected:
    // The tracking services come from the base fixture, while the ad services come from
    // ProvideLocalAdSdks with the profile and data of the source tree.
    void ProvideServices() override {
        world.Provide<sdk::Attribution>(attribution);
        world.Provide<sdk::Analytics>(analytics);
        world.Provide<sdk::PlatformAnalytics>(platform);
        LocalAdSdkOptions options;
        options.adsDataDirectory = SourceDir() / "data" / "ads";
        options.profileName = "alwaysfill";
        options.dataDirectory = dir.Path();
        // Without a source directory `local` stays empty, so each test must skip before it reaches
        // FramesUntil, which dereferences both SDK pointers.
        if (SourceDir().empty()) return;  // the tests skip themselves
        auto result = ProvideLocalAdSdks(world, options);
        ASSERT_TRUE(result.ok()) << result.error();
        local = std::move(result).value();
    }
    // Tests the condition before each frame and once more after the last. Waiting for both workers
    // after each frame keeps the result independent of thread timing. A frame is 0.05 s of game
    // time, so the default 600 frames give 30 s and a limit of 20 gives 1 s.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.RunFrame(0.05f);
            local.mediation->WaitForWorker();
            local.direct->WaitForWorker();
        }
        return done();
    }
    // The package keeps its NoAds object while it is hidden, so this works as a visibility test
    // only because Find passes over inactive objects.
    bool Active(const char* name) const { return world.Find(name) != nullptr; }

    TempDir dir;
    LocalAdSdks local;
};

TEST_F(AdsTestSceneTest, ButtonsReachTheFacadeAndTheFullScreenAdIsDrawnUntilClosed) {
    if (SourceDir().empty()) GTEST_SKIP() << "DP_SOURCE_DIR is not set";
    Switches().isInterstialAdShow = true;
    Switches().isAdmobEnable = true;
    RegisterAdsTestScene(world);
    ASSERT_TRUE(world.LoadSceneNow(kAdsTestSceneName));
    // Instance is tested first, so Max() is not reached before the package has been built.
    ASSERT_TRUE(FramesUntil([&] { return MaxAdsManagerWrapper::Instance && Max().MaxInterstitialAvailable(); }));
    // AdClick_btn serves throughout as the sign that a full-screen ad is up, so it has to be
    // absent before the first show.
    EXPECT_FALSE(Active("AdClick_btn"));

    ASSERT_EQ(PressButton(world, "ShowInterstitial"), PressResult::Pressed);
    // The lambda behind the stream operator runs only when the assertion fails, and then prints
    // the whole captured log.
    ASSERT_TRUE(FramesUntil([&] { return Active("AdClick_btn"); }, 20)) << [&] {
        std::string all;
        for (const auto& line : log.Lines()) all += line.text + "\n";
        return all;
    }();
    EXPECT_TRUE(world.ApplicationPaused()) << "a full-screen ad sends the game to the background";
    EXPECT_FALSE(Active("AdClose_btn")) << "no close button during the countdown";
    const Text* countdown = world.Find("AdCountdown_txt")->GetComponent<Text>();
    // Only the fixed part of the text is compared, because the remaining time changes from frame
    // to frame.
    EXPECT_NE(countdown->text.find("Ad ends in"), std::string::npos) << countdown->text;

    // 200 frames are 10 s of game time, which has to cover the whole countdown.
    ASSERT_TRUE(FramesUntil([&] { return Active("AdClose_btn"); }, 200));
    ASSERT_EQ(PressButton(world, "AdClose_btn"), PressResult::Pressed);
    ASSERT_TRUE(FramesUntil([&] { return !Active("AdClick_btn"); }, 20));
    // The return value is dropped on purpose, as the next line reports the outcome. The game may
    // resume some frames after the ad's widgets have gone.
    FramesUntil([&] { return !world.ApplicationPaused(); }, 20);
    EXPECT_FALSE(world.ApplicationPaused());

    // Banners are drawn at their place while up.
    Switches().isAdmobEnable = false;
    ASSERT_EQ(PressButton(world, "ShowBanner"), PressResult::Pressed);
    ASSERT_TRUE(FramesUntil([&] { return Active("AdView0"); }, 100));
    ASSERT_EQ(PressButton(world, "HideBanner"), PressResult::Pressed);
    ASSERT_TRUE(FramesUntil([&] { return !Active("AdView0"); }, 20));

    // Runs last so that it covers the log of the whole test, full-screen ad and banner alike. The
    // search is for substrings, so an id inside a longer message counts too.
    for (const auto& line : log.Lines())
        for (const auto& secret : local.units->AllSecrets())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << "logged: " << line.text;
}

// A rewarded ad closed before its end says why nothing came; one watched to the end does not.
TEST_F(AdsTestSceneTest, ARewardedAdClosedEarlySaysThatNoRewardCame) {
    if (SourceDir().empty()) GTEST_SKIP() << "DP_SOURCE_DIR is not set";
    Switches().isAdmobEnable = true;
    RegisterAdsTestScene(world);
    ASSERT_TRUE(world.LoadSceneNow(kAdsTestSceneName));
    // Waits for availability on each call, because the second round needs a rewarded ad again
    // after the first was used up.
    auto showRewarded = [&] {
        ASSERT_TRUE(FramesUntil([&] { return MaxAdsManagerWrapper::Instance && Max().IsRewardedVideoAvailable(); }));
        ASSERT_EQ(PressButton(world, "ShowRewardedVideo"), PressResult::Pressed);
        ASSERT_TRUE(FramesUntil([&] { return Active("AdClick_btn"); }, 20));
    };
    // Both rounds share one world, so whatever the first leaves on screen would be seen by the
    // second.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched to the end" : "closed early");
        showRewarded();
        // The countdown widget may not exist yet, hence the null check. In the other round the
        // close button is pressed as soon as it appears, which must be before the reward is
        // earned.
        if (watched) {
            ASSERT_TRUE(FramesUntil([&] {
                const SceneObject* countdown = world.Find("AdCountdown_txt");
                return countdown != nullptr && countdown->GetComponent<Text>()->text == "Reward earned";
            }, 400));
        }
        ASSERT_TRUE(FramesUntil([&] { return Active("AdClose_btn"); }, 400));
        ASSERT_EQ(PressButton(world, "AdClose_btn"), PressResult::Pressed);
        ASSERT_TRUE(FramesUntil([&] { return !Active("AdClick_btn"); }, 20));
        // The notice is expected exactly when the ad was closed early.
        EXPECT_EQ(Active("AdNoReward"), !watched);
        FramesUntil([&] { return !world.ApplicationPaused(); }, 20);
        // Runs just past the notice's own duration. The early round must end without the notice,
        // or the watched round would find a leftover.
        RunFor(AdsOverlayView::kNoRewardNoticeSeconds + 0.1);
        EXPECT_FALSE(Active("AdNoReward")) << "the notice goes after a moment";
    }
}

TEST_F(AdsTestSceneTest, RewardedButtonWithNothingLoadedShowsTheNotice) {
    if (SourceDir().empty()) GTEST_SKIP() << "DP_SOURCE_DIR is not set";
    RegisterAdsTestScene(world);
    ASSERT_TRUE(world.LoadSceneNow(kAdsTestSceneName));
    // A single frame, with no wait for availability, so the button is pressed while no rewarded ad
    // is ready.
    Frames(1);
    ASSERT_EQ(PressButton(world, "ShowRewardedVideo"), PressResult::Pressed);
    // No frame runs between the press and this check, so the notice has to appear within the press
    // itself.
    EXPECT_TRUE(Active("NoAds"));
    RunFor(2.1);
    EXPECT_FALSE(Active("NoAds"));
}

// Screens keep their buttons clear of the rectangle by where the overlay says it draws it.
TEST_F(AdsTestSceneTest, TheMediumRectangleIsDrawnWhereScreensKeepRoomForIt) {
    // The screen size is set through this system further down, so it has to exist in the world.
    world.AddSystem<Input>();
    RegisterAdsTestScene(world);
    ASSERT_TRUE(world.LoadSceneNow(kAdsTestSceneName));
    ASSERT_TRUE(FramesUntil([&] { return MaxAdsManagerWrapper::Instance && Max().InitSucceded; }));
    ASSERT_EQ(PressButton(world, "ShowRect"), PressResult::Pressed);
    ASSERT_TRUE(FramesUntil([&] { return Active("AdView0"); }, 100));
    // Two sizes are 16:9 and one is 4:3, so a rectangle that is right for only one scale or aspect
    // ratio fails.
    for (glm::ivec2 size : {glm::ivec2{1280, 720}, glm::ivec2{800, 600}, glm::ivec2{1920, 1080}}) {
        world.GetSystem<Input>()->SetScreenSize(size.x, size.y);
        // The widget takes its new place during a frame, so the rectangle is read only after one
        // has run.
        Frames(1);
        const UiRect drawn = world.Find("AdView0")->GetComponent<RectTransform>()->ScreenRect();
        const UiRect kept = AdsOverlayView::BottomLeftMediumRectangle(glm::vec2(size));
        // Half a pixel of tolerance allows for rounding in the layout. The width is printed to
        // tell the three rounds apart.
        EXPECT_NEAR(drawn.min.x, kept.min.x, 0.5f) << size.x;
        EXPECT_NEAR(drawn.min.y, kept.min.y, 0.5f) << size.x;
        EXPECT_NEAR(drawn.max.x, kept.max.x, 0.5f) << size.x;
        EXPECT_NEAR(drawn.max.y, kept.max.y, 0.5f) << size.x;
    }
}

}  // namespace
}  // namespace dp::game::test
