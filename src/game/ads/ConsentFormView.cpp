/*
 * Builds a consent sheet once, hidden, then mirrors the local consent service's form onto it in
 * every late update. The service holds the only state that matters: the buttons just pass the
 * answer on, and the sheet closes at a later LateUpdate, once the service no longer reports a
 * visible form. That same poll sets and clears the ConsentSheet pause, so sheet and pause change
 * together.
 */
#include "game/ads/ConsentFormView.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/consent/LocalConsentSdk.h"

namespace dp::game {
namespace {

// Null when the registered consent service is some other implementation; callers then act as if no
// form were up.
sdk::LocalConsentSdk* LocalConsent(const World& world) {
    return dynamic_cast<sdk::LocalConsentSdk*>(world.Service<sdk::ConsentSdk>());
}

// The anchors are fractions of the parent, and the negative sizeDelta makes the text 48 units
// narrower than their span: 712 on a 760-unit sheet.
SceneObject& AddText(World& world, SceneObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     float fontSize, TextAlignment alignment) {
    SceneObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = {-48.0f, 0.0f};
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    // The form's texts come from the consent service: any length must stay on the sheet.
    text.FitBetween(std::min(fontSize, 12.0f), fontSize);
    text.lineSpacing = 1.1f;
    return object;
}

// anchorX places the button's centre as a fraction of the sheet's width. At 0.28 and 0.72 on a
// 760-unit sheet the centres are 334.4 units apart, which leaves 74.4 between two buttons 260
// wide.
SceneObject& AddButton(World& world, SceneObject& parent, const char* name, float anchorX, glm::vec4 colour) {
    SceneObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {anchorX, 0.0f};
    rect.pivot = {0.5f, 0.0f};
    rect.anchoredPosition = {0.0f, 28.0f};
    rect.sizeDelta = {260.0f, 80.0f};
    object.AddComponent<Image>().color = colour;
    object.AddComponent<Button>();
    SceneObject& label = world.CreateObject("Label_txt", &object);
    label.AddComponent<RectTransform>().Stretch();
    Text& text = label.AddComponent<Text>();
    text.fontSize = 24.0f;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.FitBetween(12.0f, 24.0f);
    // Leaves the label 236 by 68 units inside the 260 by 80 button.
    label.GetComponent<RectTransform>()->sizeDelta = {-24.0f, -12.0f};
    return object;
}

void SetLabel(SceneObject* button, const std::string& value) {
    if (button == nullptr) return;
    if (Text* text = button->GetComponentInChildren<Text>(true)) text->text = value;
}

}  // namespace

void ConsentFormView::OnCreate() {
    World& world = GetWorld();
    SceneObject& root = GetObject();
    Canvas* canvas = root.GetComponent<Canvas>();
    // A canvas already on the object keeps its own sort order; only one added here gets
    // kCanvasOrder.
    if (canvas == nullptr) {
        canvas = &root.AddComponent<Canvas>();
        canvas->sortOrder = kCanvasOrder;
    }
    canvas->scaleMode = Canvas::ScaleMode::FitReference;  // the whole sheet on any shape
    canvas->runsWhileApplicationPaused = true;  // the sheet is up while the game stands still

    SceneObject& dim = world.CreateObject("ConsentPanel", &root);
    dim.AddComponent<RectTransform>().Stretch();
    dim.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};

    // The sheet is a child of the dimming panel, so switching the panel hides or shows everything
    // at once.
    SceneObject& sheet = world.CreateObject("ConsentSheet", &dim);
    sheet.AddComponent<RectTransform>().sizeDelta = {kSheetSize.x, kSheetSize.y};
    sheet_ = sheet;
    sheet.AddComponent<Image>().color = {0.97f, 0.97f, 0.97f, 1.0f};
    title_ = AddText(world, sheet, "ConsentTitle_txt", {0.0f, 0.8f}, {1.0f, 0.95f}, 30.0f, TextAlignment::MiddleCenter);
    body_ = AddText(world, sheet, "ConsentBody_txt", {0.0f, 0.3f}, {1.0f, 0.78f}, 26.0f, TextAlignment::UpperLeft);  // shrinks for a longer text

    // The listeners hold a Ref and check it on each click, so a click after this component is gone
    // does nothing.
    Ref<ConsentFormView> self(this);
    SceneObject& accept = AddButton(world, sheet, "ConsentAccept_btn", 0.72f, {0.1f, 0.45f, 0.85f, 1.0f});
    accept.GetComponent<Button>()->onClick.AddListener(
        [self] {
            if (ConsentFormView* me = self.Get()) me->Accept();
        },
        "ConsentFormView.Accept");
    SceneObject& decline = AddButton(world, sheet, "ConsentDecline_btn", 0.28f, {0.45f, 0.45f, 0.5f, 1.0f});
    decline.GetComponent<Button>()->onClick.AddListener(
        [self] {
            if (ConsentFormView* me = self.Get()) me->Decline();
        },
        "ConsentFormView.Decline");
    accept_ = accept;
    decline_ = decline;
    panel_ = dim;
    dim.SetActive(false);
}

// Returns false without a local consent service, else what the service says. The sheet is not
// touched here; LateUpdate hides it.
bool ConsentFormView::Accept() {
    sdk::LocalConsentSdk* consent = LocalConsent(GetWorld());
    return consent != nullptr && consent->Accept();
}

bool ConsentFormView::Decline() {
    sdk::LocalConsentSdk* consent = LocalConsent(GetWorld());
    return consent != nullptr && consent->Decline();
}

// Without a local service the form stays empty, which takes the same path as an answered one:
// pause cleared, panel hidden.
void ConsentFormView::LateUpdate(float /*dt*/) {
    if (!panel_) return;
    const sdk::LocalConsentSdk* consent = LocalConsent(GetWorld());
    const auto form = consent ? consent->VisibleForm() : std::nullopt;
    // The sheet covers the game as the platform's own dialog would: play stands still
    // under it and goes on once it is answered.
    GetWorld().SetPaused(PauseReason::ConsentSheet, form.has_value());
    if (!form) {
        if (panel_->ActiveSelf()) panel_->SetActive(false);
        return;
    }
    if (!panel_->ActiveSelf()) panel_->SetActive(true);
    // Fitted and filled again every frame while up, so a changed screen size or a new form shows
    // without reopening the sheet.
    FitSheet();
    if (Text* title = title_ ? title_->GetComponent<Text>() : nullptr) title->text = form->title;
    if (Text* body = body_ ? body_->GetComponent<Text>() : nullptr) body->text = form->body;
    SetLabel(accept_.Get(), form->acceptLabel);
    SetLabel(decline_.Get(), form->declineLabel);
}

// Works in the canvas's reference units: screen pixels divided by the scale factor, less a 20-unit
// margin on each side.
void ConsentFormView::FitSheet() {
    const Canvas* canvas = GetObject().GetComponent<Canvas>();
    auto* rect = sheet_ ? sheet_->GetComponent<RectTransform>() : nullptr;
    if (canvas == nullptr || rect == nullptr) return;
    // An upright screen is narrower than the sheet: it takes the width and grows taller.
    const float widthUnits = canvas->ScreenSize().x / canvas->ScaleFactor() - 2.0f * kSheetMargin;
    const float width = std::min(kSheetSize.x, widthUnits);
    // Height grows by the factor the width lost, so the area stays the same: a screen 600 units
    // wide gives 560 by 570 instead of 760 by 420. Wider screens keep the full size, as the factor
    // never drops below 1.
    rect->sizeDelta = {width, kSheetSize.y * std::max(1.0f, kSheetSize.x / width)};
}

void ConsentFormView::OnDisable() {
    // Gone with its view, the sheet must not hold the game paused.
    GetWorld().SetPaused(PauseReason::ConsentSheet, false);
}

}  // namespace dp::game
