/*
 * Fits canvases and widgets to the current screen: ScreenLayout sets the canvas scaling and trims
 * the safe area, and UprightPlacement switches a widget between two stored places. Both write
 * their rectangles again after every frame, so a change made to those rectangles elsewhere does
 * not last.
 */
#include "game/scenes/ScreenLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsOverlayView.h"

namespace dp::game {

namespace layout {

bool IsUpright(glm::vec2 screenPixels) { return screenPixels.y > screenPixels.x; }

float UiScale(glm::vec2 screenPixels) { return Canvas::FitScaleFor(screenPixels, kReference); }

// Millimetres to inches to pixels: at 160 dpi, 7 / 25.4 * 160 is about 44 pixels.
float MinTouchPixels(float dpi) { return kTouchTargetMillimetres / 25.4f * dpi; }

UiRect BannerStrip(glm::vec2 screenPixels) { return AdsOverlayView::TopBannerStrip(screenPixels); }

UiRect SafeArea(glm::vec2 screenPixels) {
    // Pixel y runs upward here, so the strip's lower edge is the top of the safe area.
    return UiRect{{0.0f, 0.0f}, {screenPixels.x, BannerStrip(screenPixels).min.y}};
}

}  // namespace layout

SceneObject& ScreenLayout::SafeAreaObject() {
    if (!safeArea_) {
        SceneObject& area = GetWorld().CreateObject("SafeArea", &GetObject());
        area.AddComponent<RectTransform>().Stretch();
        safeArea_ = area;
        // Places the new area now instead of at the next LateUpdate.
        Apply();
    }
    return *safeArea_;
}

void ScreenLayout::Apply() {
    Canvas* canvas = GetObject().GetComponent<Canvas>();
    if (canvas == nullptr) return;
    canvas->scaleMode = Canvas::ScaleMode::FitReference;
    canvas->referenceResolution = layout::kReference;
    if (!safeArea_) return;
    auto* rect = safeArea_->GetComponent<RectTransform>();
    if (rect == nullptr) return;
    const glm::vec2 screen = canvas->ScreenSize();
    const float strip = reserveBanner ? screen.y - layout::SafeArea(screen).max.y : 0.0f;
    const float units = strip / canvas->ScaleFactor();
    rect->Stretch();
    // With a centred pivot, a strip of 60 units makes the area 60 shorter and moves its centre
    // down 30, so the bottom edge stays put.
    rect->sizeDelta = {0.0f, -units};
    rect->anchoredPosition = {0.0f, -units * 0.5f};
}

void UprightPlacement::Apply() {
    auto* rect = GetObject().GetComponent<RectTransform>();
    const Canvas* canvas = RootCanvasOf(GetObject());
    if (rect == nullptr || canvas == nullptr) return;
    const Place& place = layout::IsUpright(canvas->ScreenSize()) ? upright : lying;
    // Both anchors at one point make sizeDelta the widget's full size, not a margin against its
    // parent.
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
}

UprightPlacement& PlaceWhenUpright(SceneObject& widget, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    // Read before the component exists: it may lay the widget out as soon as it is added.
    UprightPlacement::Place lying;
    if (const auto* rect = widget.GetComponent<RectTransform>()) lying = {rect->anchorMin, rect->anchoredPosition, rect->sizeDelta};
    auto& placement = widget.AddComponent<UprightPlacement>();
    placement.lying = lying;
    placement.upright = {anchor, position, size};
    placement.Apply();
    return placement;
}

}  // namespace dp::game
