/*
 * Keeps the gameplay menu that is showing clear of the advertisement areas. Each frame Apply finds
 * the active menu, measures it together with its sponsored panel, and asks Place for a scale and a
 * centre in pixels. It then writes these back to the canvas and the rectangles in reference units.
 * Place depends on nothing but its arguments.
 */
#include "game/scenes/MenuLayout.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsOverlayView.h"
#include "game/scenes/ScreenLayout.h"

namespace dp::game {

namespace {

// Strict comparisons: rectangles that merely touch along an edge do not overlap.
bool Overlaps(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

// Example: screen 1280 by 720, reserve 300 by 250 in the corner, margin 12, top 670, group 800 by
// 500, preferred scale 1. Centred, the group starts at x = 240 and hits the reserve. Above it only
// 396 pixels remain, a scale of 0.792. To its right the scale stays 1, so that area wins with
// centre (712, 360).
MenuLayout::Placement MenuLayout::Place(glm::vec2 screen, glm::vec2 group, float preferredScale, const UiRect& reserved,
                                        float margin, float topPixels) {
    // Free areas: the whole screen below the top strip, the band above the reserve, the band to its right.
    const glm::vec2 high{screen.x - margin, std::min(screen.y, topPixels) - margin};
    const glm::vec2 centre = screen * 0.5f;
    const UiRect candidates[] = {
        {{margin, margin}, high},
        {{margin, reserved.max.y + margin}, high},
        {{reserved.max.x + margin, margin}, high},
    };
    Placement best{0.0f, centre};
    for (const UiRect& area : candidates) {
        const glm::vec2 size = area.Size();
        // Drops areas with no room left, and empty groups, which would divide by zero below.
        if (size.x <= 0.0f || size.y <= 0.0f || group.x <= 0.0f || group.y <= 0.0f) continue;
        const float scale = std::min({preferredScale, size.x / group.x, size.y / group.y});
        const glm::vec2 half = group * scale * 0.5f;
        // As near the screen centre as the area allows.
        const glm::vec2 at = glm::clamp(centre, area.min + half, area.max - half);
        if (Overlaps(UiRect{at - half, at + half}, reserved)) continue;
        // A clearly larger menu wins; between equals the earlier (more central) area.
        if (scale > best.scale * 1.005f) best = {scale, at};
    }
    // No area could take the group: it stays at the screen centre at the usual scale. Apply
    // divides by the scale, so the initial 0 must not be returned.
    if (best.scale <= 0.0f) best.scale = preferredScale;
    return best;
}

void MenuLayout::LateUpdate(float /*dt*/) { Apply(); }

void MenuLayout::Apply() {
    Canvas* canvas = GetObject().GetComponent<Canvas>();
    if (canvas == nullptr) return;
    const Entry* shown = nullptr;
    // If several menus are active, the last one in the list is laid out.
    for (const Entry& entry : menus)
        if (entry.menu && entry.menu->ActiveSelf()) shown = &entry;
    if (shown == nullptr) return;
    auto* menuRect = shown->menu->GetComponent<RectTransform>();
    if (menuRect == nullptr) return;

    const glm::vec2 menuSize = menuRect->sizeDelta;
    glm::vec2 group = menuSize;
    RectTransform* panelRect = shown->placement ? shown->placement->GetComponent<RectTransform>() : nullptr;
    const bool withPanel = panelRect != nullptr && shown->placement->ActiveSelf();
    if (withPanel) {
        // A 400-wide menu with a 300-wide panel and a gap of 20 makes a group 720 wide. The menu
        // then shifts left by (720 - 400) / 2 = 160.
        group.x += gap + panelRect->sizeDelta.x;
        group.y = std::max(group.y, panelRect->sizeDelta.y);
    }

    const glm::vec2 screen = canvas->ScreenSize();
    const float preferred = layout::UiScale(screen);
    const Placement place = Place(screen, group, preferred, AdsOverlayView::BottomLeftMediumRectangle(screen),
                                  marginPixels, layout::BannerStrip(screen).min.y);

    // Place answers in pixels per unit, so the canvas must use that factor directly instead of
    // fitting its reference size.
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = place.scale;
    // The menu sits at the group's left; its panel to its right, centred on the same line.
    const glm::vec2 groupOffset = (place.centre - screen * 0.5f) / place.scale;
    menuRect->anchorMin = menuRect->anchorMax = {0.5f, 0.5f};
    menuRect->pivot = {0.5f, 0.5f};
    menuRect->anchoredPosition = {groupOffset.x - (group.x - menuSize.x) * 0.5f, groupOffset.y};
    // Done for a hidden panel too, so it is already in place when it is activated.
    if (panelRect != nullptr) {
        panelRect->anchorMin = panelRect->anchorMax = {0.5f, 0.5f};
        panelRect->pivot = {0.5f, 0.5f};
        panelRect->anchoredPosition = {(menuSize.x + panelRect->sizeDelta.x) * 0.5f + gap, 0.0f};
    }
}

}  // namespace dp::game
