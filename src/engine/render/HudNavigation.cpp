/*
 * Layout turns each enabled indicator into a mark, either over its target or on the inset screen
 * edge, and Draw calls Layout and turns every mark into one rectangle in the UI layer. Nothing is
 * kept between calls, so the marks always match the view and size passed in. A mark only points at
 * its indicator and must not outlive it.
 */
#include "engine/render/HudNavigation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/World.h"
#include "engine/render/NavigationIndicator.h"

namespace dp {

namespace {

// The point where the ray from the centre along `dir` leaves the rect inset by `margin`.
glm::vec2 EdgePoint(glm::vec2 centre, glm::vec2 dir, glm::vec2 halfExtent) {
    // Each scale is how far dir can go before meeting a vertical or horizontal side, and the
    // smaller one is met first. For half extents (592, 312) and dir (0.6, 0.8) they are about 987
    // and 390, so the offset is (234, 312). The huge fallback avoids dividing by zero.
    const float sx = std::abs(dir.x) > 1e-6f ? halfExtent.x / std::abs(dir.x) : 1e9f;
    const float sy = std::abs(dir.y) > 1e-6f ? halfExtent.y / std::abs(dir.y) : 1e9f;
    return centre + dir * std::min(sx, sy);
}

}  // namespace

std::vector<HudMark> HudNavigation::Layout(const CameraView& view, int width, int height) const {
    std::vector<HudMark> marks;
    if (width <= 0 || height <= 0) return marks;
    const SceneObject* playerObject = player.Get();
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    const glm::vec2 centre = size * 0.5f;
    // The floor of one pixel keeps the extents positive when the margin is wider than half the
    // screen.
    const glm::vec2 half = glm::max(centre - glm::vec2(edgeMarginPixels), glm::vec2(1.0f));

    for (const NavigationIndicator* indicator : GetWorld().FindObjectsOfType<NavigationIndicator>()) {
        if (!indicator->Enabled()) continue;
        if (playerObject != nullptr && &indicator->GetObject() == playerObject) continue;
        HudMark mark;
        mark.indicator = indicator;
        const glm::vec3 target = indicator->TargetPoint();
        const auto screen = WorldToScreen(view, target, width, height);
        if (screen && screen->x >= 0.0f && screen->x <= size.x && screen->y >= 0.0f && screen->y <= size.y) {
            mark.onScreen = true;
            mark.positionPixels = {screen->x, screen->y};
            marks.push_back(mark);
            continue;
        }
        // Off screen or behind: the direction in the view's own right/up plane is what
        // the player has to turn towards, whichever side of the camera the target is on.
        const glm::vec3 toTarget = target - view.position;
        // Screen y runs down, so the up component is negated.
        glm::vec2 dir(glm::dot(toTarget, view.Right()), -glm::dot(toTarget, view.Up()));
        // In front of the camera the projected point gives the exact line from the centre; behind
        // it a projection would be mirrored, so the view-plane direction stays.
        if (screen && glm::dot(toTarget, view.Forward()) > 0.0f) dir = glm::vec2(screen->x, screen->y) - centre;
        if (glm::length(dir) < 1e-5f) dir = {0.0f, 1.0f};  // straight behind: point down
        dir = glm::normalize(dir);
        mark.positionPixels = EdgePoint(centre, dir, half);
        // With y down the angle grows clockwise: dir (0, 1) gives 90, an arrow pointing down.
        mark.arrowDegrees = glm::degrees(std::atan2(dir.y, dir.x));
        marks.push_back(mark);
    }
    return marks;
}

void HudNavigation::Draw(const CameraView& view, int width, int height, UiLayer& out,
                         const std::function<TextureHandle(const std::string&)>& texture) const {
    // An empty name or an empty callback gives the invalid handle, which selects the plain shapes
    // below.
    auto resolve = [&](const std::string& name) { return name.empty() || !texture ? TextureHandle{} : texture(name); };
    for (const HudMark& mark : Layout(view, width, height)) {
        UiLayerRect rect;
        rect.colour = mark.indicator->colour;
        if (mark.onScreen) {
            const float s = mark.indicator->markerSizePixels;
            rect.size = {s, s};
            rect.position = mark.positionPixels - rect.size * 0.5f;
            rect.texture = resolve(mark.indicator->iconName);
            rect.ellipse = !rect.texture.IsValid();
        } else {
            const float s = arrowSizePixels;
            rect.texture = resolve(arrowName);
            // Without a sprite, a 40 pixel arrow becomes a 40 by 14 bar with corner radius 6.
            rect.size = rect.texture.IsValid() ? glm::vec2(s, s) : glm::vec2(s, s * 0.35f);
            rect.position = mark.positionPixels - rect.size * 0.5f;
            rect.rotationDegrees = mark.arrowDegrees;
            rect.cornerRadius = rect.texture.IsValid() ? 0.0f : s * 0.15f;
        }
        out.AddRect(rect);
    }
}

}  // namespace dp
