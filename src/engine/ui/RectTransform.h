#pragma once
// Layout of a widget inside its parent's rectangle, in the canvas's reference units.
//
//   anchorMin/anchorMax   fractions (0..1) of the parent rect the widget is pinned to;
//                         equal anchors pin a point, different ones stretch with it
//   pivot                 fraction of the widget's own rect that sits at the anchor point
//   anchoredPosition      offset of the pivot from the anchor point
//   sizeDelta             the widget's size beyond the anchors' span (its size when the
//                         anchors are equal)
// Reference units become pixels through the canvas's scale factor, so a layout made for
// the reference resolution scales with the screen.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace dp {

class RectTransform : public Cloneable<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Pixels, computed from the parent rect and a canvas scale (reference units to pixels).
    UiRect ComputeRect(const UiRect& parentPixels, float scale) const;
    // Pixels on screen now, through the parent chain up to the root canvas.
    UiRect ScreenRect() const;

    // Fills the parent (anchors 0..1, no size beyond them).
    void Stretch();

    std::string ComponentName() const override { return "RectTransform"; }
};

}  // namespace dp
