/*
 * Builds a canvas with a backdrop, a title and two columns of buttons, each firing one ad request.
 * The ads package is brought up first when no group is current, then the scene objects are created
 * inside one World::Build call. Three buttons go through a SampleScript made here, the rest
 * straight to the AdsHandler instance. Both kinds test their target when pressed, so a press with
 * the target gone does nothing. Registration only hands the world a builder to run for the scene's
 * name.
 */
#include "game/ads/AdsTestScene.h"

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/AdsPackage.h"
#include "game/ads/AdsPackageGroup.h"
#include "game/ads/SampleScript.h"
#include "sdk/ads/AdPosition.h"

namespace dp::game {
namespace {

void AddButton(World& world, SceneObject& parent, const std::string& name, int row, int column,
               std::function<void()> action) {
    SceneObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {360.0f, 64.0f};
    // Offsets run from the parent's top centre. Row 0 sits at -120 and row 5 at -120 - 84 * 5 =
    // -540; the 84 step leaves 20 between buttons 64 high. Columns at -200 and 200 leave 40
    // between buttons 360 wide. Any column other than 0 lands on the right.
    rect.anchoredPosition = {(column == 0 ? -200.0f : 200.0f), -120.0f - 84.0f * static_cast<float>(row)};
    object.AddComponent<Image>().color = {0.12f, 0.42f, 0.75f, 1.0f};
    object.AddComponent<Button>().onClick.AddListener(std::move(action), name);
    SceneObject& label = world.CreateObject(name + "_txt", &object);
    label.AddComponent<RectTransform>().Stretch();
    Text& text = label.AddComponent<Text>();
    text.text = name;
    text.fontSize = 24.0f;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
}

// Facade operations beyond the sample component's, looked up at press time.
std::function<void()> OnFacade(void (*call)(AdsHandler&)) {
    // Only a plain function pointer is captured, so the lambdas passed in must capture nothing.
    return [call] {
        if (AdsHandler::Instance) call(*AdsHandler::Instance);
    };
}

}  // namespace

void BuildAdsTestScene(World& world) {
    // A group that is already current is reused, so entering this scene again does not build a
    // second package.
    if (AdsPackageGroup::Current() == nullptr) BuildAdsPackage(world);

    world.Build([&] {
        SceneObject& canvasObject = world.CreateObject("AdsTestCanvas");
        canvasObject.AddComponent<Canvas>();
        SceneObject& background = world.CreateObject("AdsTestBackground", &canvasObject);
        background.AddComponent<RectTransform>().Stretch();
        background.AddComponent<Image>().color = {0.55f, 0.8f, 0.92f, 1.0f};

        SceneObject& titleObject = world.CreateObject("AdsTestTitle_txt", &canvasObject);
        auto& titleRect = titleObject.AddComponent<RectTransform>();
        titleRect.anchorMin = titleRect.anchorMax = {0.5f, 1.0f};
        titleRect.pivot = {0.5f, 1.0f};
        titleRect.sizeDelta = {900.0f, 80.0f};
        titleRect.anchoredPosition = {0.0f, -20.0f};
        Text& title = titleObject.AddComponent<Text>();
        title.text = "Ads test";
        title.fontSize = 40.0f;
        title.alignment = TextAlignment::MiddleCenter;

        SceneObject& sampleObject = world.CreateObject("SampleScript");
        SampleScript& sample = sampleObject.AddComponent<SampleScript>();
        Ref<SampleScript> s(sample);
        AddButton(world, canvasObject, "ShowInterstitial", 0, 0, [s] { if (s) s->ShowInterstitial(); });
        AddButton(world, canvasObject, "ShowRewardedVideo", 1, 0, [s] { if (s) s->ShowRewardedVideo(); });
        AddButton(world, canvasObject, "ShowAppOpen", 2, 0, [s] { if (s) s->ShowAppOpen(); });
        AddButton(world, canvasObject, "ShowSmartBanner", 3, 0, OnFacade([](AdsHandler& h) { h.ShowSmartBanner(); }));
        AddButton(world, canvasObject, "ShowRect", 0, 1, OnFacade([](AdsHandler& h) { h.ShowRect(); }));
        AddButton(world, canvasObject, "HideRect", 1, 1, OnFacade([](AdsHandler& h) { h.HideRect(); }));
        AddButton(world, canvasObject, "ShowBanner", 2, 1, OnFacade([](AdsHandler& h) {
                      // The facade takes one position code per network, and each comes from its
                      // own enum. Both name the bottom edge here, so the banner belongs at the
                      // bottom whichever code is used.
                      h.ShowBanner(static_cast<int>(sdk::MediationAdPosition::BottomCenter),
                                   static_cast<int>(sdk::DirectAdPosition::Bottom));
                  }));
        AddButton(world, canvasObject, "HideBanner", 3, 1, OnFacade([](AdsHandler& h) { h.HideBanner(); }));
        AddButton(world, canvasObject, "ShowBannerAdmob", 4, 1, OnFacade([](AdsHandler& h) {
                      // Top, unlike the ShowBanner button, so the two requests ask for opposite
                      // edges.
                      h.ShowBannerAdmob(static_cast<int>(sdk::DirectAdPosition::Top));
                  }));
        AddButton(world, canvasObject, "HideBannerAdmob", 5, 1, OnFacade([](AdsHandler& h) { h.HideBannerAdmob(); }));
    });
}

void RegisterAdsTestScene(World& world, int buildPosition) {
    world.RegisterScene(kAdsTestSceneName, buildPosition, [](World& w) { BuildAdsTestScene(w); });
}

}  // namespace dp::game
