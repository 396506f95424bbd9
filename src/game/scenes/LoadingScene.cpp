/*
 * Builds the first screen: a painted sky and sea, the title, and a progress bar with its text. The
 * persistent managers are built first, ahead of the scene's own objects. The Loading component
 * comes last, because it is given the addresses of the bar and the text and the name of the scene
 * to move on to.
 */
#include "game/scenes/LoadingScene.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/menus/GameSceneNames.h"
#include "game/menus/Loading.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/ScreenLayout.h"

namespace dp::game {

using namespace menu;

void BuildLoadingScene(World& world) {
    BuildPersistentManagers(world);
    world.Build([&] {
        SceneObject& canvas = Canvas(world, "LoadingCanvas", 0);
        // Sky over sea: a bright day at the park, drawn with plain panels.
        AddImage(FullScreen(world, canvas, "Sky"), kSkyBlue, false);
        SceneObject& sea = FullScreen(world, canvas, "Sea");
        // The sea keeps its full width but ends at 38% of the canvas height. The foam strip is
        // anchored at the same 0.38, so the two values must change together.
        sea.GetComponent<RectTransform>()->anchorMax = {1.0f, 0.38f};
        AddImage(sea, {0.1f, 0.5f, 0.82f, 1.0f}, false);
        SceneObject& foam = Widget(world, canvas, "Foam", {0.5f, 0.38f}, {0.0f, 0.0f}, {4000.0f, 12.0f});
        AddImage(foam, kFoam, false);
        SceneObject& sun = Widget(world, canvas, "Sun", {0.82f, 0.82f}, {0.0f, 0.0f}, {150.0f, 150.0f});
        AddImage(sun, kSunYellow, false).sprite = "SoftCircle";

        AddTitle(world, canvas, "Title", "DOLPHIN PARK", 96.0f, {0.0f, -220.0f}, {1000.0f, 140.0f});
        SceneObject& tagline = Widget(world, canvas, "Tagline", {0.5f, 1.0f}, {0.0f, -310.0f}, {1000.0f, 50.0f});
        PlaceWhenUpright(tagline, {0.5f, 1.0f}, {0.0f, -310.0f}, {kUprightContentWidth, 50.0f});
        AddLabel(world, tagline, "Tagline_label", "The trainer is waiting for you!", 30.0f, kInk);

        SceneObject& barObject = Widget(world, canvas, "LodingBar", {0.5f, 0.0f}, {0.0f, 130.0f}, {720.0f, 44.0f});
        PlaceWhenUpright(barObject, {0.5f, 0.0f}, {0.0f, 130.0f}, {600.0f, 44.0f});
        AddImage(barObject, kDeepBlue, false).sprite = "Panel";
        SceneObject& fillArea = FullScreen(world, barObject, "FillArea");
        auto& area = *fillArea.GetComponent<RectTransform>();
        // The area stretches with the bar, so a negative size is an inset: a 720 by 44 bar leaves
        // 708 by 32 for the fill, and the upright 600 by 44 bar leaves 588 by 32.
        area.sizeDelta = {-12.0f, -12.0f};
        SceneObject& fill = FullScreen(world, fillArea, "Fill");
        AddImage(fill, kSunYellow, false).sprite = "Panel";
        auto& bar = barObject.AddComponent<Slider>();
        bar.SetInteractable(false);  // a read-out, never dragged
        // The slider is given the fill, not the area around it, so the inset stays as set above
        // whatever the progress.
        bar.fillRect = fill.GetComponent<RectTransform>();

        SceneObject& label = Widget(world, canvas, "LoadingLabel", {0.5f, 0.0f}, {0.0f, 80.0f}, {720.0f, 40.0f});
        // Label and bar keep the same heights and offsets in both shapes; only their widths
        // change, and they change alike.
        PlaceWhenUpright(label, {0.5f, 0.0f}, {0.0f, 80.0f}, {600.0f, 40.0f});
        Text& progress = AddLabel(world, label, "LoadingText", "Loading... 0%", 28.0f, kWhite);

        SceneObject& controller = world.CreateObject("Loading");
        auto& loading = controller.AddComponent<Loading>();
        loading.LodingBar = &bar;
        loading.sceneToLoad = std::string(kMainMenuSceneName);
        loading.progressText = &progress;
    });
}

}  // namespace dp::game
