/*
 * The rating sheet is built once, hidden, and from then on mirrors the local review service.
 * Presses change nothing on screen by themselves: each one is passed to the service, and
 * LateUpdate reads the resulting sheet back and repaints from it, so the service holds the one
 * copy of the rating. The service is looked up afresh on each use instead of being kept.
 */
#include "game/menus/ReviewSheetView.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/Palette.h"
#include "sdk/review/LocalReviewSdk.h"

namespace dp::game {
namespace {

// Gives null both when no review service is registered and when the registered one is of another
// type, so callers have one case to test.
sdk::LocalReviewSdk* LocalReview(const World& world) {
    return dynamic_cast<sdk::LocalReviewSdk*>(world.Service<sdk::ReviewSdk>());
}

// Both anchors take the same point, which pins the rectangle to one spot of its parent and makes
// sizeDelta its plain width and height.
SceneObject& Rect(World& world, SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                  glm::vec2 size) {
    SceneObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

// The label fills its parent, so its place and size are set through the parent's rectangle. The
// text is left to the caller: button captions are set at once, title and body when a sheet is
// shown.
Text& Label(World& world, SceneObject& parent, const std::string& name, float fontSize, glm::vec4 colour) {
    SceneObject& object = world.CreateObject(name, &parent);
    object.AddComponent<RectTransform>().Stretch();
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = colour;
    return text;
}

using palette::screen::kSheetInk;
using palette::screen::kSheetStarOff;
using palette::screen::kStarOn;

}  // namespace

void ReviewSheetView::OnCreate() {
    World& world = GetWorld();
    SceneObject& root = GetObject();
    // A canvas already on the object keeps its own sort order and scale mode; the values here
    // apply only when one has to be added.
    if (root.GetComponent<Canvas>() == nullptr) {
        auto& canvas = root.AddComponent<Canvas>();
        canvas.sortOrder = kCanvasOrder;
        canvas.scaleMode = Canvas::ScaleMode::FitReference;
    }
    // Everything else hangs below this object, so switching it alone shows or hides the whole
    // sheet.
    SceneObject& dim = world.CreateObject("ReviewSheet", &root);
    dim.AddComponent<RectTransform>().Stretch();
    dim.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.5f};  // takes the presses meant for the game

    // The store's sheet rises from the bottom edge.
    SceneObject& sheet = world.CreateObject("ReviewSheet_card", &dim);
    auto& sheetRect = sheet.AddComponent<RectTransform>();
    sheetRect.anchorMin = sheetRect.anchorMax = {0.5f, 0.0f};
    sheetRect.pivot = {0.5f, 0.0f};
    sheetRect.sizeDelta = {700.0f, 380.0f};
    Image& card = sheet.AddComponent<Image>();
    card.color = {0.98f, 0.98f, 0.98f, 1.0f};
    card.sprite = "Panel";

    title_ = &Label(world, Rect(world, sheet, "ReviewTitle", {0.5f, 1.0f}, {0.0f, -50.0f}, {640.0f, 50.0f}),
                    "ReviewTitle_txt", 32.0f, kSheetInk)
                  .GetObject();
    body_ = &Label(world, Rect(world, sheet, "ReviewBody", {0.5f, 1.0f}, {0.0f, -105.0f}, {640.0f, 40.0f}),
                   "ReviewBody_txt", 22.0f, {0.35f, 0.37f, 0.42f, 1.0f})
                 .GetObject();

    // The listeners hold this reference, not a bare pointer, and do nothing once the view is gone.
    Ref<ReviewSheetView> self(this);
    for (int s = 1; s <= 5; ++s) {
        // Ratings run from 1 to 5 and star 3 sits in the middle: the offsets are -192, -96, 0, 96
        // and 192, which leaves 12 units between stars 84 wide.
        SceneObject& starButton = Rect(world, sheet, "ReviewStar_" + std::to_string(s), {0.5f, 0.5f},
                                       {(static_cast<float>(s) - 3.0f) * 96.0f, -10.0f}, {84.0f, 84.0f});
        Image& image = starButton.AddComponent<Image>();
        image.sprite = "IconStar";
        image.color = kSheetStarOff;
        starButton.AddComponent<Button>().onClick.AddListener(
            [self, s] {
                if (ReviewSheetView* me = self.Get()) me->SelectStars(s);
            },
            "ReviewSheetView.SelectStars(" + std::to_string(s) + ")");
        // Pushed in rating order, so index 0 is star 1; the repaint in LateUpdate depends on this.
        stars_.emplace_back(&starButton);
    }
    // The caption is fixed here, while the press is wired by the caller. At x -145 and 145, two
    // buttons 260 wide stand 30 units apart.
    auto button = [&](const std::string& name, const std::string& caption, float x, glm::vec4 colour) -> SceneObject& {
        SceneObject& object = Rect(world, sheet, name, {0.5f, 0.0f}, {x, 60.0f}, {260.0f, 70.0f});
        Image& image = object.AddComponent<Image>();
        image.sprite = "Panel";
        image.color = colour;
        object.AddComponent<Button>();
        Label(world, object, name + "_label", 26.0f, {1.0f, 1.0f, 1.0f, 1.0f}).text = caption;
        return object;
    };
    SceneObject& notNow = button("ReviewNotNow_btn", "NOT NOW", -145.0f, {0.45f, 0.47f, 0.52f, 1.0f});
    notNow.GetComponent<Button>()->onClick.AddListener(
        [self] {
            if (ReviewSheetView* me = self.Get()) me->NotNow();
        },
        "ReviewSheetView.NotNow");
    SceneObject& submit = button("ReviewSubmit_btn", "SUBMIT", 145.0f, {0.1f, 0.55f, 0.3f, 1.0f});
    submit.GetComponent<Button>()->onClick.AddListener(
        [self] {
            if (ReviewSheetView* me = self.Get()) me->Submit();
        },
        "ReviewSheetView.Submit");
    submit_ = submit;
    panel_ = dim;
    // Starts hidden until LateUpdate finds a sheet to show. The object this component sits on is
    // left active, so the view can bring the sheet back later.
    dim.SetActive(false);
}

// False means there is no local service or that it returned false. The stars keep their colours
// until the next LateUpdate reads the new rating.
bool ReviewSheetView::SelectStars(int stars) {
    sdk::LocalReviewSdk* review = LocalReview(GetWorld());
    return review != nullptr && review->SelectStars(stars);
}

bool ReviewSheetView::Submit() {
    sdk::LocalReviewSdk* review = LocalReview(GetWorld());
    return review != nullptr && review->Submit();
}

// Leaves the panel alone: it disappears when the service stops reporting a visible sheet.
bool ReviewSheetView::NotNow() {
    sdk::LocalReviewSdk* review = LocalReview(GetWorld());
    return review != nullptr && review->Dismiss();
}

void ReviewSheetView::LateUpdate(float /*dt*/) {
    if (!panel_) return;
    const sdk::LocalReviewSdk* review = LocalReview(GetWorld());
    // An absent service and a service with no sheet up both end as an empty optional, so one
    // branch hides the panel for either.
    const auto sheet = review != nullptr ? review->VisibleSheet() : std::nullopt;
    if (!sheet) {
        if (panel_->ActiveSelf()) panel_->SetActive(false);
        return;
    }
    if (!panel_->ActiveSelf()) panel_->SetActive(true);
    if (Text* title = title_ ? title_->GetComponent<Text>() : nullptr) title->text = sheet->title;
    if (Text* body = body_ ? body_->GetComponent<Text>() : nullptr) body->text = sheet->body;
    // The index counts from 0 and the rating from 1: a rating of 3 lights indices 0, 1 and 2. A
    // rating of 0 lights none and also keeps the submit button hidden.
    for (std::size_t i = 0; i < stars_.size(); ++i)
        if (Image* image = stars_[i] ? stars_[i]->GetComponent<Image>() : nullptr)
            image->color = static_cast<int>(i) < sheet->selectedStars ? kStarOn : kSheetStarOff;
    if (submit_) submit_->SetActive(sheet->selectedStars > 0);
}

}  // namespace dp::game
