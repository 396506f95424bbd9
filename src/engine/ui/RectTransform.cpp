/*
 * Finds a widget's pixel rectangle by recursion: ScreenRect takes the rect of the nearest ancestor
 * with a layout, or the root canvas's, and ComputeRect places the widget in it. No result is
 * stored here, so each call sees the current layout of the ancestors.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace dp {

// On one axis, with parent 0..200, anchors and pivot 0.5, sizeDelta 100, anchoredPosition 10 and
// scale 2, the size is 200, the pivot lands at 120 and the rect is 20..220.
UiRect RectTransform::ComputeRect(const UiRect& parent, float scale) const {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 anchorLow = parent.min + parentSize * anchorMin;
    const glm::vec2 anchorHigh = parent.min + parentSize * anchorMax;
    const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta * scale;
    const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition * scale;
    const glm::vec2 low = pivotAt - size * pivot;
    return UiRect{low, low + size};
}

UiRect RectTransform::ScreenRect() const {
    const SceneObject& self = GetObject();
    // The root canvas's own object takes the canvas rect and ignores its layout fields, which also
    // ends the recursion.
    if (const Canvas* own = self.GetComponent<Canvas>(); own != nullptr && own->Enabled() && RootCanvasOf(self) == own)
        return own->ScreenRect();
    const Canvas* root = RootCanvasOf(self);
    const float scale = root != nullptr ? root->ScaleFactor() : 1.0f;
    // Objects between widgets without a layout of their own pass their parent's rect on.
    UiRect parentRect = root != nullptr ? root->ScreenRect() : UiRect{{0.0f, 0.0f}, {1280.0f, 720.0f}};
    for (const Transform* p = self.GetTransform().Parent(); p != nullptr; p = p->Parent()) {
        if (const auto* layout = p->GetObject().GetComponent<RectTransform>()) {
            parentRect = layout->ScreenRect();
            break;
        }
        if (root != nullptr && &p->GetObject() == &root->GetObject()) break;
    }
    return ComputeRect(parentRect, scale);
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

}  // namespace dp
