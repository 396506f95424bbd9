// Placement components on screens: panels that show direct-network ads while active, the
// interstitial button, the event relay and the native-ad click guard.

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/ads/BtnClickAds.h"
#include "game/ads/DisablAppOpenNative.h"
#include "game/ads/OnEnableDisable.h"
#include "game/ads/OnEventAd.h"
#include "game/ads/SampleScript.h"
#include "game/ads/bannershowdummy.h"

namespace dp::game::test {
namespace {

// GoogleTest calls only the most derived SetUp, so this override has to run the base one itself
// before it builds the package that the placements work against.
class PlacementTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        BuildPackage();
    }
};

TEST_F(PlacementTest, RectBannerPanelShowsANewRectangleEachTimeItIsShown) {
    SceneObject& panel = world.CreateObject("PausePanel");
    panel.AddComponent<OnEventAd>(AdType::RectBanner);
    // The view count has to equal the round number, which proves that showing the panel again
    // creates a fresh view and does not revive the destroyed one. The SetActive(true) at the end
    // of round 1 is what creates the second view that round 2 looks for.
    for (std::size_t round = 1; round <= 2; ++round) {
        ASSERT_EQ(direct->CreatedViews().size(), round);
        auto view = direct->CreatedViews().back();
        EXPECT_EQ(view->AdUnitId(), "mrec-A");
        EXPECT_EQ(view->Position(), sdk::DirectAdPosition::BottomLeft);
        // The load is completed by hand, and visibility is checked only after this callback.
        view->Events().loaded.Invoke();
        EXPECT_TRUE(direct->IsVisible(*view));
        panel.SetActive(false);
        EXPECT_TRUE(view->IsDestroyed());
        panel.SetActive(true);
    }
}

TEST_F(PlacementTest, IntPanelWithAnEmptyUnitWarnsAndStartsLoading) {
    SceneObject& panel = world.CreateObject("WinPanel");
    // The panel is inactive while the component is added, so the explicit activation two lines
    // down is the one that produces the warning and the load.
    panel.SetActive(false);
    panel.AddComponent<OnEventAd>(AdType::Int);
    panel.SetActive(true);
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "IsAdAvailable is false. Ad not shown."));
    EXPECT_EQ(DirectLoadIds(AdFormat::Interstitial), std::vector<std::string>{"inter-A"});
    EXPECT_FALSE(Facade().IsAdshowing) << "placements bypass the facade";
    panel.SetActive(false);  // Int: nothing on hide
    // Hiding the panel neither starts another load nor drops the one already pending, so the count
    // stays at 1.
    EXPECT_EQ(direct->PendingLoadCount(), 1u);
}

TEST_F(PlacementTest, ButtonClickAsksTheFacadeAndAnObjectWithoutAButtonDoesNothing) {
    Switches().isInterstialAdShow = true;
    SceneObject& canvas = world.CreateObject("MenuCanvas");
    canvas.AddComponent<Canvas>();
    SceneObject& withButton = world.CreateObject("Next_btn", &canvas);
    withButton.AddComponent<RectTransform>();
    withButton.AddComponent<Image>();
    withButton.AddComponent<Button>();
    withButton.AddComponent<BtnClickAds>();
    SceneObject& plain = world.CreateObject("Label");
    // This object has the click component but no Button, so there is nothing on it to press.
    BtnClickAds& loose = plain.AddComponent<BtnClickAds>();
    Frames(1);

    // The label is tried first, while IsAdshowing is still false. After the real button has been
    // pressed the flag is true, and the check for the label could no longer prove anything.
    EXPECT_EQ(PressButton(world, "Label"), PressResult::NotAWidget);
    EXPECT_FALSE(Facade().IsAdshowing);
    EXPECT_EQ(PressButton(world, "Next_btn"), PressResult::Pressed);
    EXPECT_TRUE(Facade().IsAdshowing);
    (void)loose;
}

TEST_F(PlacementTest, EventRelayRunsItsListsOnActivationAndDeactivation) {
    SceneObject& panel = world.CreateObject("Panel");
    panel.SetActive(false);
    // The relay is added while the panel is inactive so that both listeners are in place before
    // the first activation; otherwise the first "enable" could be missed.
    auto& relay = panel.AddComponent<OnEnableDisable>();
    std::vector<std::string> seen;
    relay.onEnable.AddListener([&] { seen.push_back("enable"); });
    relay.onDisable.AddListener([&] { seen.push_back("disable"); });
    panel.SetActive(true);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"enable", "disable", "enable"}));
    // The panel is still active here, so tearing the world down may raise onDisable once more, and
    // its listener holds a reference to the local vector.
    relay.onDisable.RemoveAllListeners();  // `seen` goes before the world does
}

TEST_F(PlacementTest, NativeClickBlocksTheReturnAppOpenOnlyAfterTheImpression) {
    Switches().isAppOpenAdShow = true;
    InitializeMediation();
    RunFor(5.0);
    // The guard is driven directly through its callbacks in two rounds. A click without an
    // impression leaves IsAdshowing false and the app-open ad appears on return; a click after the
    // impression sets the flag and the ad stays away.
    auto& guard = world.CreateObject("NativeAd").AddComponent<DisablAppOpenNative>();

    guard.OnAdClicked(nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Ad clicked before impression! Blocking click."));
    EXPECT_FALSE(Facade().IsAdshowing);
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);
    utcOffsetSeconds = 20.0;
    ReturnFromBackground();
    EXPECT_EQ(mediation->CallsOf("ShowAppOpenAd").size(), 1u);

    guard.OnAdImpression(nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Ad Impressed! Clicks are now allowed."));
    guard.OnAdClicked(nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "Ad Clicked after impression."));
    EXPECT_TRUE(Facade().IsAdshowing);
    // The ad is made ready again so that the missing second show cannot be explained by having
    // nothing loaded.
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);
    utcOffsetSeconds = 60.0;
    ReturnFromBackground();
    // The call list is cumulative: the single entry is the show from the first return, and the
    // second return added none.
    EXPECT_EQ(mediation->CallsOf("ShowAppOpenAd").size(), 1u);
}

TEST_F(PlacementTest, SampleScriptRequestsGoThroughTheFacade) {
    InitializeMediation();
    auto& sample = world.CreateObject("SampleScript").AddComponent<SampleScript>();
    mediation->SetReady(AdFormat::Rewarded, "med-rewarded", true);
    sample.ShowRewardedVideo();
    EXPECT_EQ(mediation->CallsOf("ShowRewardedAd").size(), 1u);
    mediation->DeliverReward("med-rewarded");
    Frames(1);  // TestReward runs and does nothing
    // The app-open and interstitial requests have their switches turned on first, while the
    // rewarded request above was made without this test setting one.
    Switches().isAppOpenAdShow = true;
    mediation->SetReady(AdFormat::AppOpen, "med-appopen", true);
    sample.ShowAppOpen();
    EXPECT_EQ(mediation->CallsOf("ShowAppOpenAd").size(), 1u);
    Switches().isInterstialAdShow = true;
    mediation->SetReady(AdFormat::Interstitial, "med-inter", true);
    sample.ShowInterstitial();
    EXPECT_EQ(mediation->CallsOf("ShowInterstitial").size(), 1u);
}

TEST_F(PlacementTest, BannerDummyKeepsItsTreeAcrossSceneLoads) {
    // The scene's builder creates nothing, so an object found after the load must have been
    // carried over from before it.
    world.RegisterScene("MainMenu", 1, [](World&) {});
    SceneObject& root = world.CreateObject("NativeBannerRoot");
    // The component sits on the child, but the check below is on the root: keeping only its own
    // object would not be enough.
    world.CreateObject("Dummy", &root).AddComponent<bannershowdummy>();
    SceneObject& other = world.CreateObject("SceneOnly");
    Frames(1);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // plain reference to the dropped object would dangle.
    Ref<SceneObject> kept(root), dropped(other);
    world.LoadScene("MainMenu");
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

}  // namespace
}  // namespace dp::game::test
