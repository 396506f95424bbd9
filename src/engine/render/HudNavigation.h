#pragma once
// The HUD navigation overlay: points the player at objectives, the active objects with an
// enabled NavigationIndicator. An objective on screen gets a marker over it; one off screen
// (or behind the camera) gets an arrow at the screen edge, on the line from the screen
// centre towards it, turned to point at it. Indicators on the player itself are skipped.
// The overlay is drawn as 2D commands at its canvas's place in the widget order (over every
// widget when it is on no canvas), seen through the active view.
// Marks keep off the widgets in `keepClearOf` (and the images under them) while those are
// shown: an arrow slides along the edge to the nearest free place, a marker that would lie
// on a control moves just beside it, so neither hides a button or its key tag.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraView.h"
#include "engine/render/UiLayer.h"

namespace dp {

class NavigationIndicator;

struct HudMark {
    const NavigationIndicator* indicator = nullptr;
    bool onScreen = false;
    glm::vec2 positionPixels{0.0f};   // top-left origin, y down; the marker centre or the arrow's
    float arrowDegrees = 0.0f;        // clockwise on screen from +x (right); arrows only
};

class HudNavigation : public Cloneable<HudNavigation> {
public:
    Ref<SceneObject> player;          // its own indicators are not shown
    float edgeMarginPixels = 48.0f;   // arrows keep this far from the edges
    float arrowSizePixels = 40.0f;
    std::string arrowName;            // arrow sprite pointing right (a texture name); empty: a bar
    std::vector<Ref<SceneObject>> keepClearOf;  // widgets the marks stay off
    float clearancePixels = 6.0f;     // kept free between a mark and those widgets

    // Top-left-origin rects (x, y, x + w, y + h) the marks keep off now, on a screen of this height.
    std::vector<glm::vec4> KeepOutRects(int height) const;

    // Where each objective shows on a screen of this size, in indicator creation order.
    std::vector<HudMark> Layout(const CameraView& view, int width, int height) const;
    // Adds the overlay's commands; `texture` resolves icon and arrow names (may be empty).
    void Draw(const CameraView& view, int width, int height, UiLayer& out,
              const std::function<TextureHandle(const std::string&)>& texture = {}) const;

    std::string ComponentName() const override { return "HudNavigation"; }
};

}  // namespace dp
