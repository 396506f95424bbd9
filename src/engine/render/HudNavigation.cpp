/*
 * Turns the world positions of enabled navigation indicators into screen marks and emits those
 * marks as 2D rectangles. Drawing runs the layout, which first collects the screen areas to avoid,
 * then projects each target and chooses between a marker near the projected point and an arrow on
 * an inset border. Both choices pass through a search that moves the mark off the avoided areas.
 * The geometry uses pixels from the top-left with y down, so widget rectangles are flipped before
 * use. No layout result is kept between calls.
 */
#include "engine/render/HudNavigation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace dp {

namespace {

// The point where the ray from the centre along `dir` leaves the rect inset by `margin`.
glm::vec2 EdgePoint(glm::vec2 centre, glm::vec2 dir, glm::vec2 halfExtent) {
    // A nearly zero component means the ray never reaches that pair of sides, so a huge distance
    // lets the other pair win without dividing by zero. With halfExtent (912, 492) and dir (0.8,
    // 0.6), sx is 1140 and sy is 820, so the ray leaves through the bottom at (656, 492) from the
    // centre.
    const float sx = std::abs(dir.x) > 1e-6f ? halfExtent.x / std::abs(dir.x) : 1e9f;
    const float sy = std::abs(dir.y) > 1e-6f ? halfExtent.y / std::abs(dir.y) : 1e9f;
    return centre + dir * std::min(sx, sy);
}

// Each rect is (left, top, right, bottom). The comparisons are strict, so a mark that merely
// touches a rect does not hit it; StepAside relies on this to place marks flush against a widget.
bool Hits(glm::vec2 at, glm::vec2 half, const std::vector<glm::vec4>& rects) {
    for (const glm::vec4& r : rects)
        if (at.x - half.x < r.z && r.x < at.x + half.x && at.y - half.y < r.w && r.y < at.y + half.y) return true;
    return false;
}

// A point on the edge of the inset rect, `along` pixels clockwise from its top-left corner.
glm::vec2 PerimeterPoint(glm::vec2 low, glm::vec2 high, float along) {
    const glm::vec2 size = high - low;
    const float perimeter = 2.0f * (size.x + size.y);
    float t = std::fmod(along, perimeter);
    // fmod keeps the sign of its input, so anticlockwise steps past the start corner need
    // wrapping. On a 100 by 50 rect at the origin, -10 becomes 290, which lands on the left side
    // at (0, 10).
    if (t < 0.0f) t += perimeter;
    if (t < size.x) return {low.x + t, low.y};
    t -= size.x;
    if (t < size.y) return {high.x, low.y + t};
    t -= size.y;
    if (t < size.x) return {high.x - t, high.y};
    t -= size.x;
    return {low.x, high.y - t};
}

// The inverse of PerimeterPoint. It picks the side closest to p instead of testing for equality,
// so rounding in EdgePoint does no harm; at a corner the first listed side wins.
float PerimeterPosition(glm::vec2 low, glm::vec2 high, glm::vec2 p) {
    const glm::vec2 size = high - low;
    const glm::vec2 d[] = {{std::abs(p.y - low.y), 0}, {std::abs(p.x - high.x), 1}, {std::abs(p.y - high.y), 2},
                           {std::abs(p.x - low.x), 3}};
    const auto side = std::min_element(std::begin(d), std::end(d), [](auto a, auto b) { return a.x < b.x; })->y;
    if (side == 0) return p.x - low.x;
    if (side == 1) return size.x + (p.y - low.y);
    if (side == 2) return size.x + size.y + (high.x - p.x);
    return 2.0f * size.x + size.y + (high.y - p.y);
}

// The nearest place along the edge where an arrow of half size `half` is clear of `rects`.
glm::vec2 SlideAlongEdge(glm::vec2 at, glm::vec2 half, glm::vec2 low, glm::vec2 high, const std::vector<glm::vec4>& rects) {
    if (!Hits(at, half, rects)) return at;
    const glm::vec2 size = high - low;
    const float perimeter = 2.0f * (size.x + size.y);
    const float start = PerimeterPosition(low, high, at);
    constexpr float kStep = 4.0f;
    // Searches outwards both ways at once, so the first free place is the nearest to within one
    // step. Half the perimeter in each direction covers the whole edge.
    for (float moved = kStep; moved < perimeter * 0.5f; moved += kStep)
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec2 p = PerimeterPoint(low, high, start + sign * moved);
            if (!Hits(p, half, rects)) return p;
        }
    // With no free place the arrow stays put, overlapping a widget, rather than disappearing.
    return at;
}

// The nearest place beside the widgets a marker of half size `half` lies on, on the screen.
glm::vec2 StepAside(glm::vec2 at, glm::vec2 half, glm::vec2 screen, const std::vector<glm::vec4>& rects) {
    if (!Hits(at, half, rects)) return at;
    glm::vec2 best = at;
    float bestDistance = 1e30f;
    for (const glm::vec4& r : rects) {
        if (!Hits(at, half, {r})) continue;
        const glm::vec2 candidates[] = {{at.x, r.y - half.y}, {at.x, r.w + half.y}, {r.x - half.x, at.y},
                                        {r.z + half.x, at.y}};
        for (const glm::vec2& p : candidates) {
            // The whole marker must fit on the screen, not just its centre.
            if (p.x - half.x < 0.0f || p.y - half.y < 0.0f || p.x + half.x > screen.x || p.y + half.y > screen.y) continue;
            // Candidates sit exactly against a rect, so the size is shrunk slightly to keep
            // rounding from counting that contact as a hit. Testing all rects rejects a place that
            // lies on a neighbouring widget.
            if (Hits(p, half * 0.999f, rects)) continue;
            const float distance = glm::length(p - at);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = p;
            }
        }
    }
    return best;
}

// An inactive object ends the walk for its whole subtree, while an active one without a visible
// image still has its children searched.
void AddImageRects(const SceneObject& object, float height, std::vector<glm::vec4>& out) {
    if (!object.ActiveInHierarchy()) return;
    const Image* image = object.GetComponent<Image>();
    if (const auto* layout = object.GetComponent<RectTransform>(); layout != nullptr && image != nullptr &&
                                                                    image->Enabled() && image->color.a > 0.0f) {
        const UiRect r = layout->ScreenRect();
        // Flips y, which swaps the roles of min and max: at height 1080, a widget spanning y 100
        // to 160 becomes 920 to 980.
        out.emplace_back(r.min.x, height - r.max.y, r.max.x, height - r.min.y);
    }
    for (int i = 0; i < object.GetTransform().ChildCount(); ++i)
        AddImageRects(object.GetTransform().GetChild(i).GetObject(), height, out);
}

}  // namespace

std::vector<glm::vec4> HudNavigation::KeepOutRects(int height) const {
    std::vector<glm::vec4> rects;
    for (const Ref<SceneObject>& widget : keepClearOf)
        if (widget) AddImageRects(*widget, static_cast<float>(height), rects);
    // Growing the rects here lets the overlap tests ignore clearance: with 6 pixels, a span of 100
    // to 200 becomes 94 to 206.
    for (glm::vec4& r : rects) r += glm::vec4(-clearancePixels, -clearancePixels, clearancePixels, clearancePixels);
    return rects;
}

std::vector<HudMark> HudNavigation::Layout(const CameraView& view, int width, int height) const {
    std::vector<HudMark> marks;
    if (width <= 0 || height <= 0) return marks;
    const SceneObject* playerObject = player.Get();
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    const glm::vec2 centre = size * 0.5f;
    // On a tiny screen the margin could exceed half the size, and a negative extent would throw
    // arrows to the opposite side. A width of 80 with margin 48 gives -8, raised to 1.
    const glm::vec2 half = glm::max(centre - glm::vec2(edgeMarginPixels), glm::vec2(1.0f));
    const std::vector<glm::vec4> keepOut = KeepOutRects(height);

    for (const NavigationIndicator* indicator : GetWorld().FindObjectsOfType<NavigationIndicator>()) {
        if (!indicator->Enabled()) continue;
        if (playerObject != nullptr && &indicator->GetObject() == playerObject) continue;
        HudMark mark;
        mark.indicator = indicator;
        const glm::vec3 target = indicator->TargetPoint();
        const auto screen = WorldToScreen(view, target, width, height);
        if (screen && screen->x >= 0.0f && screen->x <= size.x && screen->y >= 0.0f && screen->y <= size.y) {
            mark.onScreen = true;
            mark.positionPixels =
                StepAside({screen->x, screen->y}, glm::vec2(indicator->markerSizePixels * 0.5f), size, keepOut);
            marks.push_back(mark);
            continue;
        }
        // Off screen or behind: the direction in the view's own right/up plane is what
        // the player has to turn towards, whichever side of the camera the target is on.
        const glm::vec3 toTarget = target - view.position;
        // The up component is negated because screen y grows downwards.
        glm::vec2 dir(glm::dot(toTarget, view.Right()), -glm::dot(toTarget, view.Up()));
        // The projected point gives the direction only for targets in front, since perspective
        // mirrors points behind the camera.
        if (screen && glm::dot(toTarget, view.Forward()) > 0.0f) dir = glm::vec2(screen->x, screen->y) - centre;
        // A zero-length vector cannot be normalized, so this must come first.
        if (glm::length(dir) < 1e-5f) dir = {0.0f, 1.0f};  // straight behind: point down
        dir = glm::normalize(dir);
        mark.positionPixels = SlideAlongEdge(EdgePoint(centre, dir, half), glm::vec2(arrowSizePixels * 0.5f),
                                             centre - half, centre + half, keepOut);
        // The angle comes from the original direction, so an arrow that slid aside keeps its
        // heading. With y down, (0, 1) gives 90 degrees.
        mark.arrowDegrees = glm::degrees(std::atan2(dir.y, dir.x));
        marks.push_back(mark);
    }
    return marks;
}

void HudNavigation::Draw(const CameraView& view, int width, int height, UiLayer& out,
                         const std::function<TextureHandle(const std::string&)>& texture) const {
    // An empty name or no resolver yields an invalid handle, which selects the plain shapes below.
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
            // Without a sprite the arrow is a rounded bar: size 40 gives 40 by 14 pixels with a
            // corner radius of 6.
            rect.size = rect.texture.IsValid() ? glm::vec2(s, s) : glm::vec2(s, s * 0.35f);
            rect.position = mark.positionPixels - rect.size * 0.5f;
            rect.rotationDegrees = mark.arrowDegrees;
            rect.cornerRadius = rect.texture.IsValid() ? 0.0f : s * 0.15f;
        }
        out.AddRect(rect);
    }
}

}  // namespace dp
