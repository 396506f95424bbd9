/*
 * Builds a full-screen dim holding a card with a row of star buttons and a decline button, and
 * wires each press to the RateUsScript on the canvas. The script is given the panel and the filled
 * star images through its rateUs and star fields, and both are left switched off here. The view of
 * the review sheet gets a root object of its own, so hiding the panel does not hide it.
 */
#include "game/scenes/RateUsPanel.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/Palette.h"
#include "game/menus/RateUsScript.h"
#include "game/menus/ReviewSheetView.h"
#include "game/scenes/MenuWidgets.h"

namespace dp::game {

namespace {

using glm::vec2;
using glm::vec4;

using menu::AddLabel;
using menu::AddSprite;
using menu::kInk;
using menu::kWhite;
using menu::Widget;
using palette::screen::kRateCard;
using palette::screen::kRateStarOff;
using palette::screen::kStarOn;

}  // namespace

SceneObject& BuildRateUsPanel(World& world) {
    SceneObject& canvasObject = world.CreateObject("RateUsCanvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.sortOrder = 20;  // over the completion menu
    canvas.scaleMode = Canvas::ScaleMode::FitReference;
    auto& script = canvasObject.AddComponent<RateUsScript>();

    SceneObject& panel = world.CreateObject("RateUs_Panel", &canvasObject);
    panel.AddComponent<RectTransform>().Stretch();
    AddSprite(panel, {0.0f, 0.04f, 0.1f, 0.62f}, "", true);
    script.rateUs = &panel;

    SceneObject& card = Widget(world, panel, "RateUs_card", {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 360.0f});
    AddSprite(card, kRateCard, "Panel", true);
    AddLabel(world, Widget(world, card, "RateUs_title", {0.5f, 1.0f}, {0.0f, -58.0f}, {580.0f, 56.0f}), "RateUs_title_txt",
             "ENJOYING DOLPHIN PARK?", 36.0f, kInk);
    AddLabel(world, Widget(world, card, "RateUs_text", {0.5f, 1.0f}, {0.0f, -110.0f}, {580.0f, 40.0f}), "RateUs_text_txt",
             "Tap a star to rate us", 26.0f, {0.3f, 0.36f, 0.48f, 1.0f});

    // The listeners live on after this function returns, so they hold a Ref and look the script up
    // at each press. Once the script is gone, a press does nothing.
    Ref<RateUsScript> scriptRef(&script);
    for (int i = 0; i < kRateUsStarCount; ++i) {
        // This one flag picks the object's name, the call made on a press and the listener's
        // label, so the three agree for every star.
        const bool toReview = i >= kFirstReviewStar;
        const std::string name = (toReview ? "FillStar_" : "CloseRateUs_") + std::to_string(i);
        // Centres the row: index 0 sits at (0 - 2) * 100 = -200 and index 4 at +200, with 12 units
        // between stars 88 wide. The 2.0 is half of kRateUsStarCount - 1 and has to change with
        // it.
        SceneObject& starButton = Widget(world, card, name, {0.5f, 0.5f},
                                         {(static_cast<float>(i) - 2.0f) * 100.0f, -10.0f}, {88.0f, 88.0f});
        AddSprite(starButton, kRateStarOff, "IconStar", true);
        auto& button = starButton.AddComponent<Button>();
        SceneObject& filled = world.CreateObject("Star_" + std::to_string(i), &starButton);
        filled.AddComponent<RectTransform>().Stretch();
        // The filled star covers its whole button, so it must let presses through to it.
        AddSprite(filled, kStarOn, "IconStar", false);
        filled.SetActive(false);
        script.star.emplace_back(&filled);
        SceneObject& key = Widget(world, starButton, name + "_key", {0.5f, 0.0f}, {0.0f, -18.0f}, {30.0f, 26.0f});
        AddSprite(key, {0.02f, 0.1f, 0.2f, 0.8f}, "Panel", false);
        AddLabel(world, key, name + "_key_label", std::to_string(i + 1), 17.0f, kWhite);
        button.onClick.AddListener(
            [scriptRef, i, toReview] {
                RateUsScript* s = scriptRef.Get();
                if (s == nullptr) return;
                if (toReview) {
                    s->FillStar(i);
                } else {
                    s->CloseRateUs(i);
                }
            },
            toReview ? "FillStar(" + std::to_string(i) + ")" : "CloseRateUs(" + std::to_string(i) + ")");
    }

    SceneObject& decline = Widget(world, card, "NoThanks", {0.5f, 0.0f}, {0.0f, 52.0f}, {260.0f, 80.0f});
    AddSprite(decline, {0.05f, 0.32f, 0.55f, 1.0f}, "Panel", true);
    AddLabel(world, decline, "NoThanks_label", "NO THANKS", 28.0f, kWhite);
    decline.AddComponent<Button>().onClick.AddListener(
        [scriptRef] {
            if (RateUsScript* s = scriptRef.Get()) s->NoThanks();
        },
        "NoThanks");
    // Only the panel is switched off; the canvas object that carries the script stays active.
    panel.SetActive(false);

    world.CreateObject("ReviewSheetCanvas").AddComponent<ReviewSheetView>();
    return panel;
}

}  // namespace dp::game
