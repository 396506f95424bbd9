/*
 * Assembles the ads package as one object tree and wires its parts together by reference. A canvas
 * with the dim background and the notice comes first, because the facade is then given both; the
 * mediation manager and the direct-network wrapper follow, each filled with its ids from the
 * settings. The consent manager and the drawing components are added last, as the options ask. The
 * overload without settings looks them up in the world and then takes the same path.
 */
#include "game/ads/AdsPackage.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/ads/AdsOverlayView.h"
#include "game/ads/AdsPackageGroup.h"
#include "game/ads/ConsentFormView.h"
#include "game/ads/ConsentManager.h"
#include "game/ads/MaxAdsManagerWrapper.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {
namespace {

// Above every screen's canvas, below the ads themselves.
constexpr int kPackageCanvasOrder = 900;

// Gives each unit an object of its own under the parent and stores its ids. The reference returned
// is what the caller puts into the wrapper's matching field; a unit type needs an AdUnitID member
// that accepts a list of strings.
template <class Unit>
Unit& AddUnit(World& world, SceneObject& parent, const char* name, const std::vector<std::string>& ids) {
    SceneObject& object = world.CreateObject(name, &parent);
    Unit& unit = object.AddComponent<Unit>();
    unit.AdUnitID = ids;
    return unit;
}

// Black at three-quarters opacity over the whole canvas. It starts hidden, and the facade switches
// it on through its AdBg reference.
SceneObject& BuildAdBg(World& world, SceneObject& canvas) {
    SceneObject& bg = world.CreateObject("AdBg", &canvas);
    bg.AddComponent<RectTransform>().Stretch();
    bg.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.75f};
    bg.SetActive(false);
    return bg;
}

// Starts hidden like the background, and is reached through the facade's NoAds reference. The text
// may shrink from 30 down to 14 to stay within the 560 x 90 box.
SceneObject& BuildNoAds(World& world, SceneObject& canvas) {
    SceneObject& notice = world.CreateObject("NoAds", &canvas);
    auto& rect = notice.AddComponent<RectTransform>();
    rect.sizeDelta = {560.0f, 90.0f};
    rect.anchoredPosition = {0.0f, -220.0f};
    // A notice, not a control: it stays up while the game is frozen (the failure menu), so
    // taking touches it would keep the player from the menu's buttons under it.
    auto& backdrop = notice.AddComponent<Image>();
    backdrop.color = {0.08f, 0.12f, 0.2f, 1.0f};  // nothing under it shows through
    backdrop.raycastTarget = false;

    SceneObject& label = world.CreateObject("NoAds_txt", &notice);
    label.AddComponent<RectTransform>().Stretch();
    Text& text = label.AddComponent<Text>();
    text.text = kNoAdsText;
    text.fontSize = 30.0f;
    text.FitBetween(14.0f, 30.0f);
    text.alignment = TextAlignment::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    notice.SetActive(false);
    return notice;
}

}  // namespace

// The settings are only read while the tree is built. The result is the package root, with the
// other objects below it.
SceneObject& BuildAdsPackage(World& world, const sdk::AdUnitSettings& units, const AdsPackageOptions& options) {
    // Carries the root out of the lambda below. The return at the end dereferences it, so the
    // callback must have run by the time Build returns.
    SceneObject* rootPtr = nullptr;
    world.Build([&] {
        SceneObject& root = world.CreateObject("AdsPackage");
        rootPtr = &root;
        root.AddComponent<AdsPackageGroup>();

        SceneObject& canvasObject = world.CreateObject("AdsCanvas", &root);
        auto& canvas = canvasObject.AddComponent<Canvas>();
        canvas.sortOrder = kPackageCanvasOrder;
        canvas.scaleMode = Canvas::ScaleMode::FitReference;  // the notice keeps its size on every shape
        // The background is made before the notice, so the notice draws over it when both are up.
        SceneObject& adBg = BuildAdBg(world, canvasObject);
        SceneObject& noAds = BuildNoAds(world, canvasObject);

        SceneObject& handlerObject = world.CreateObject("AdsHandler", &root);
        AdsHandler& handler = handlerObject.AddComponent<AdsHandler>();
        // Both objects are inactive at this point, so the facade is handed direct references to
        // them.
        handler.AdBg = adBg;
        handler.NoAds = noAds;

        SceneObject& mediationObject = world.CreateObject("MaxAdsManager", &root);
        MaxAdsManagerWrapper& mediation = mediationObject.AddComponent<MaxAdsManagerWrapper>();
        // Mediation takes one set of ids on a single component, unlike the direct network below,
        // where each ad format is a separate unit with its own list.
        mediation.SdkKey = units.mediation.sdkKey;
        mediation.InterID = units.mediation.interstitial;
        mediation.RewardedID = units.mediation.rewarded;
        mediation.BannerID = units.mediation.banner;
        mediation.RectBannerID = units.mediation.mrec;
        mediation.AppOpenID = units.mediation.appOpen;

        // The six units are children of the wrapper's object, so they live and go with it. _banner
        // and _rectBanner are the same type and differ here only in their ids; the size is chosen
        // by the wrapper's show calls.
        SceneObject& wrapperObject = world.CreateObject("AdsManagerWrapper", &root);
        AdsManagerWrapper& wrapper = wrapperObject.AddComponent<AdsManagerWrapper>();
        wrapper._inter = AddUnit<Interstitial>(world, wrapperObject, "Interstitial", units.direct.interstitial);
        wrapper._rewarded = AddUnit<Rewarded>(world, wrapperObject, "Rewarded", units.direct.rewarded);
        wrapper.rewardedInterstitial = AddUnit<RewardedInterstitial>(world, wrapperObject, "RewardedInterstitial",
                                                                     units.direct.rewardedInterstitial);
        wrapper._appOpen = AddUnit<AppOpen>(world, wrapperObject, "AppOpen", units.direct.appOpen);
        wrapper._banner = AddUnit<BannerAd>(world, wrapperObject, "Banner", units.direct.banner);
        wrapper._rectBanner = AddUnit<BannerAd>(world, wrapperObject, "RectBanner", units.direct.mrec);

        // The consent manager has its own switch, apart from the presentation, so either can be
        // built without the other.
        if (options.withConsentManager) world.CreateObject("ConsentManager", &root).AddComponent<ConsentManager>();
        if (options.withPresentation) {
            // This view adds its own canvas at order 1000, above the package canvas at 900, so a
            // full-screen ad covers the dim background and the notice.
            world.CreateObject("AdsOverlay", &root).AddComponent<AdsOverlayView>();
            world.CreateObject("ConsentForm", &root).AddComponent<ConsentFormView>();
        }
    });
    return *rootPtr;
}

// Both branches end in the overload above, so the tree has the same objects and wiring whether or
// not settings were found; only the ids differ.
SceneObject& BuildAdsPackage(World& world, const AdsPackageOptions& options) {
    if (const sdk::AdUnitSettings* units = FindSdkService<sdk::AdUnitSettings>(world, "Ads package"))
        return BuildAdsPackage(world, *units, options);
    return BuildAdsPackage(world, sdk::AdUnitSettings{}, options);
}

}  // namespace dp::game
