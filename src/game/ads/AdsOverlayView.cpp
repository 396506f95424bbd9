/*
 * Builds a fixed set of hidden widgets once, then each frame asks the two local ad SDKs what is on
 * screen and shows, fills or hides the widgets to match. Presses travel the other way: a button's
 * listener passes the press to the SDK whose full-screen ad is up, and the result is seen when the
 * overlay state is next read. Drawing and pressing both ask the mediation SDK before the direct
 * network, so a press reaches the ad that is drawn. What is remembered between frames is whether a
 * rewarded ad was up and had earned its reward, which decides the notice after it closes. The two
 * static functions work out in screen pixels the room the ads take, without needing a view.
 */
#include "game/ads/AdsOverlayView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/DirectAdSize.h"
#include "sdk/ads/LocalDirectAdNetwork.h"
#include "sdk/ads/LocalMediationSdk.h"

namespace dp::game {
namespace {

// The cast gives null when the world's service is another implementation or there is none, so
// callers test the result and treat null as nothing to draw or press.
sdk::LocalMediationSdk* LocalMediation(const World& world) {
    return dynamic_cast<sdk::LocalMediationSdk*>(world.Service<sdk::MediationSdk>());
}
sdk::LocalDirectAdNetwork* LocalDirect(const World& world) {
    return dynamic_cast<sdk::LocalDirectAdNetwork*>(world.Service<sdk::DirectAdNetwork>());
}

Text& AddLabel(World& world, SceneObject& parent, const char* name, float fontSize, TextAlignment alignment) {
    SceneObject& object = world.CreateObject(name, &parent);
    object.AddComponent<RectTransform>().Stretch();
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return text;
}

// Turns an anchor into fractions of the parent with y growing upward: top centre becomes (0.5, 1)
// and bottom left (0, 0).
glm::vec2 AnchorPoint(const sdk::ScreenAnchor& anchor) {
    const float x = anchor.x == sdk::ScreenAnchorX::Left ? 0.0f : anchor.x == sdk::ScreenAnchorX::Center ? 0.5f : 1.0f;
    const float y = anchor.y == sdk::ScreenAnchorY::Bottom ? 0.0f : anchor.y == sdk::ScreenAnchorY::Center ? 0.5f : 1.0f;
    return {x, y};
}

}  // namespace

UiRect AdsOverlayView::BottomLeftMediumRectangle(glm::vec2 screenPixels) {
    // The match value 0 makes the scale follow the width alone, as on the canvas set up in
    // OnCreate; the two must agree or the reserved area would differ from the drawn ad. A screen
    // 1920 pixels wide gives 1920 / 1280 = 1.5, so the rectangle takes 450 x 375 pixels.
    const float scale = Canvas::ScaleFor(screenPixels, {kReferenceWidth, kReferenceHeight}, 0.0f);
    return UiRect{{0.0f, 0.0f}, glm::vec2(300.0f, 250.0f) * scale};
}

UiRect AdsOverlayView::TopBannerStrip(glm::vec2 screenPixels) {
    const float scale = Canvas::ScaleFor(screenPixels, {kReferenceWidth, kReferenceHeight}, 0.0f);
    const int width = static_cast<int>(screenPixels.x);
    // The direct banner is sized for landscape; an upright screen may be given a portrait one.
    int heightDp = std::max(sdk::DirectAdSize::SmartBanner().heightDp,
                            sdk::DirectAdSize::AnchoredAdaptive(sdk::DirectAdOrientation::Landscape, width).heightDp);
    if (screenPixels.y > screenPixels.x)
        heightDp = std::max(heightDp, sdk::DirectAdSize::AnchoredAdaptive(sdk::DirectAdOrientation::Portrait, width).heightDp);
    const float height = static_cast<float>(heightDp) * scale;
    // The origin is at the bottom, so the strip starts one banner height below the top edge. With
    // a height of 90 units on a 1920 x 1080 screen, it is 135 pixels tall and runs from y = 945 to
    // 1080.
    return UiRect{{0.0f, screenPixels.y - height}, screenPixels};
}

void AdsOverlayView::OnCreate() {
    World& world = GetWorld();
    SceneObject& root = GetObject();
    Canvas* canvas = root.GetComponent<Canvas>();
    // A canvas already on the object keeps its own order and scaling; only a new one gets these
    // settings.
    if (canvas == nullptr) {
        canvas = &root.AddComponent<Canvas>();
        canvas->sortOrder = kCanvasOrder;
        canvas->referenceResolution = {kReferenceWidth, kReferenceHeight};
        canvas->matchWidthOrHeight = 0.0f;
    }
    canvas->runsWhileApplicationPaused = true;  // the sheet is up while the game stands still

    // Banner and rectangle slots first, so the full-screen ad draws over them.
    for (int i = 0; i < kViewSlots; ++i) {
        SceneObject& view = world.CreateObject("AdView" + std::to_string(i), &root);
        view.AddComponent<RectTransform>();
        view.AddComponent<Image>().color = {0.93f, 0.93f, 0.85f, 1.0f};
        AddLabel(world, view, "AdView_txt", 14.0f, TextAlignment::MiddleCenter).color = {0.15f, 0.15f, 0.15f, 1.0f};
        view.SetActive(false);
        views_.push_back(view);
    }

    SceneObject& full = world.CreateObject("AdFullScreen", &root);
    full.AddComponent<RectTransform>().Stretch();
    full.AddComponent<Image>().color = {0.05f, 0.07f, 0.12f, 1.0f};
    // The listeners hold a Ref instead of a bare pointer, so a press does nothing once the Ref no
    // longer yields the view.
    Ref<AdsOverlayView> self(this);
    full.AddComponent<Button>().onClick.AddListener(
        [self] {
            if (AdsOverlayView* me = self.Get()) me->PressAd();
        },
        "AdsOverlayView.PressAd");
    // From here on the object goes by the name of the click target, since the whole ad body is the
    // button.
    full.SetName("AdClick_btn");
    title_ = AddLabel(world, full, "AdTitle_txt", 40.0f, TextAlignment::MiddleCenter).GetObject();
    countdown_ = AddLabel(world, full, "AdCountdown_txt", 26.0f, TextAlignment::LowerCenter).GetObject();

    SceneObject& close = world.CreateObject("AdClose_btn", &full);
    auto& closeRect = close.AddComponent<RectTransform>();
    // Anchor and pivot are both the top right corner, so the negative offset moves the button 24
    // units inward from each edge.
    closeRect.anchorMin = closeRect.anchorMax = {1.0f, 1.0f};
    closeRect.pivot = {1.0f, 1.0f};
    closeRect.anchoredPosition = {-24.0f, -24.0f};
    closeRect.sizeDelta = {84.0f, 84.0f};  // a finger's width on an upright phone too
    close.AddComponent<Image>().color = {0.9f, 0.9f, 0.9f, 1.0f};
    close.AddComponent<Button>().onClick.AddListener(
        [self] {
            if (AdsOverlayView* me = self.Get()) me->PressClose();
        },
        "AdsOverlayView.PressClose");
    Text& closeLabel = AddLabel(world, close, "AdClose_txt", 36.0f, TextAlignment::MiddleCenter);
    closeLabel.text = "X";
    closeLabel.color = {0.1f, 0.1f, 0.1f, 1.0f};
    close_ = close;
    fullScreen_ = full;
    full.SetActive(false);

    // The notice hangs under the root and not under the full-screen object, because it appears
    // just as that object is hidden.
    SceneObject& notice = world.CreateObject("AdNoReward", &root);
    auto& noticeRect = notice.AddComponent<RectTransform>();
    noticeRect.anchorMin = noticeRect.anchorMax = {0.5f, 0.5f};
    noticeRect.anchoredPosition = {0.0f, 120.0f};
    noticeRect.sizeDelta = {640.0f, 80.0f};
    auto& noticeImage = notice.AddComponent<Image>();
    noticeImage.color = {0.08f, 0.12f, 0.2f, 1.0f};
    noticeImage.raycastTarget = false;  // a notice: the screen under it still takes presses
    SceneObject& noticeText = world.CreateObject("AdNoReward_txt", &notice);
    // With the anchors stretched over the notice, a negative size is a margin: the text gets 640 -
    // 32 = 608 by 80 - 12 = 68 units.
    noticeText.AddComponent<RectTransform>().sizeDelta = {-32.0f, -12.0f};
    noticeText.GetComponent<RectTransform>()->anchorMin = {0.0f, 0.0f};
    noticeText.GetComponent<RectTransform>()->anchorMax = {1.0f, 1.0f};
    Text& noticeLabel = noticeText.AddComponent<Text>();
    noticeLabel.text = kNoRewardText;
    noticeLabel.fontSize = 28.0f;
    noticeLabel.FitBetween(14.0f, 28.0f);
    noticeLabel.alignment = TextAlignment::MiddleCenter;
    noticeLabel.color = {1.0f, 1.0f, 1.0f, 1.0f};
    notice.SetActive(false);
    noReward_ = notice;
}

// Returns the SDK's own answer, or false when no full-screen ad is up. The direct network is not
// tried while mediation has an ad, even if mediation refuses the press.
bool AdsOverlayView::PressClose() {
    if (auto* mediation = LocalMediation(GetWorld()); mediation && mediation->FullScreenAd()) return mediation->PressClose();
    if (auto* direct = LocalDirect(GetWorld()); direct && direct->FullScreenAd()) return direct->PressClose();
    return false;
}

bool AdsOverlayView::PressAd() {
    if (auto* mediation = LocalMediation(GetWorld()); mediation && mediation->FullScreenAd()) return mediation->PressAd();
    if (auto* direct = LocalDirect(GetWorld()); direct && direct->FullScreenAd()) return direct->PressAd();
    return false;
}

void AdsOverlayView::LateUpdate(float /*dt*/) {
    RefreshFullScreen();
    RefreshViews();
}

// Finds the end of a rewarded ad by comparing frames: one was up at the last look and now no
// overlay is reported. The SDKs send no event for this here, so the two flags must be kept up to
// date while the ad is showing.
void AdsOverlayView::RefreshFullScreen() {
    if (!fullScreen_) return;
    std::optional<sdk::FullScreenOverlay> overlay;
    if (auto* mediation = LocalMediation(GetWorld())) overlay = mediation->FullScreenAd();
    if (!overlay) {
        if (auto* direct = LocalDirect(GetWorld())) overlay = direct->FullScreenAd();
    }
    const double now = GetWorld().GetTime().RealTimeSeconds();
    // Checked before the overlay is looked at, so an old notice also runs out while another ad is
    // up. Real time is used because game time may stand still.
    if (noReward_ && noReward_->ActiveSelf() && now >= hideNoRewardAt_) noReward_->SetActive(false);
    if (!overlay) {
        if (fullScreen_->ActiveSelf()) fullScreen_->SetActive(false);
        // Lowering watchingRewarded_ below makes this happen once per closed ad. An ad that closes
        // unearned at 10.0 s puts the notice up until the first frame at or after 12.5 s.
        if (watchingRewarded_ && !rewardEarned_ && noReward_) {
            noReward_->SetActive(true);
            hideNoRewardAt_ = now + kNoRewardNoticeSeconds;
        }
        watchingRewarded_ = false;
        return;
    }
    if (overlay->rewarded) {
        // The first frame of a rewarded ad clears the result left by the one before it; later
        // frames can only raise the flag, so an earned reward is not forgotten.
        if (!watchingRewarded_) rewardEarned_ = false;
        watchingRewarded_ = true;
        rewardEarned_ = rewardEarned_ || overlay->rewardEarned;
    }
    if (!fullScreen_->ActiveSelf()) fullScreen_->SetActive(true);
    if (Text* title = title_ ? title_->GetComponent<Text>() : nullptr) title->text = overlay->title;
    if (Text* countdown = countdown_ ? countdown_->GetComponent<Text>() : nullptr) {
        // Rounded up, so 4.2 seconds left reads as 5 and zero appears only when the time has run
        // out.
        const int seconds = static_cast<int>(std::ceil(overlay->secondsRemaining));
        if (overlay->rewarded) {
            countdown->text = overlay->rewardEarned ? "Reward earned" : "Reward in " + std::to_string(seconds) + " s";
        } else {
            countdown->text = seconds > 0 ? "Ad ends in " + std::to_string(seconds) + " s" : "";
        }
    }
    if (close_) close_->SetActive(overlay->closeAvailable);
}

void AdsOverlayView::RefreshViews() {
    std::vector<sdk::AdViewOverlay> visible;
    if (auto* mediation = LocalMediation(GetWorld())) visible = mediation->VisibleAdViews();
    if (auto* direct = LocalDirect(GetWorld())) {
        auto more = direct->VisibleAdViews();
        visible.insert(visible.end(), more.begin(), more.end());
    }
    // Slots are filled by position, mediation views first and direct ones after them. Views beyond
    // the number of slots are not drawn, and slots beyond the number of views are hidden.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        SceneObject* view = views_[i].Get();
        if (view == nullptr) continue;
        if (i >= visible.size()) {
            if (view->ActiveSelf()) view->SetActive(false);
            continue;
        }
        const sdk::AdViewOverlay& ad = visible[i];
        auto* rect = view->GetComponent<RectTransform>();
        const glm::vec2 anchor = AnchorPoint(ad.anchor);
        // Density-independent pixels are taken as reference units.
        if (ad.fullWidth || ad.widthDp == 0) {
            // Anchors at both side edges with a zero width difference make the view as wide as the
            // canvas, while the height stays as given.
            rect->anchorMin = {0.0f, anchor.y};
            rect->anchorMax = {1.0f, anchor.y};
            rect->sizeDelta = {0.0f, static_cast<float>(ad.heightDp)};
        } else {
            rect->anchorMin = rect->anchorMax = anchor;
            rect->sizeDelta = {static_cast<float>(ad.widthDp), static_cast<float>(ad.heightDp)};
        }
        // Using the anchor as the pivot keeps the view inside the screen: at the top centre, (0.5,
        // 1), it hangs down from the edge and is centred across.
        rect->pivot = anchor;
        rect->anchoredPosition = {0.0f, 0.0f};
        // The label is written before the slot is switched on, so a reused slot does not appear
        // with the text of its previous ad.
        if (Text* label = view->GetComponentInChildren<Text>(true))
            label->text = std::string(sdk::AdFormatDisplayName(ad.format)) + " ad: " + ad.networkName;
        if (!view->ActiveSelf()) view->SetActive(true);
    }
}

}  // namespace dp::game
