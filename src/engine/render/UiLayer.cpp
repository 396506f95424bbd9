/*
 * Collects the 2D items in call order; each takes a copy of the current clip as it is added, so a
 * clip must be pushed before the items it should cut.
 */
#include "engine/render/UiLayer.h"

#include <glm/common.hpp>

namespace dp {

void UiLayer::AddRect(const UiLayerRect& rect) { Add(UiLayerItem{rect, false, {}}); }

void UiLayer::AddText(const UiLayerText& text) { Add(UiLayerItem{text, false, {}}); }

void UiLayer::PushClip(const UiLayerClip& clip) {
    if (clips_.empty()) {
        clips_.push_back(clip);
        return;
    }
    const UiLayerClip& outer = clips_.back();
    const glm::vec2 low = glm::max(outer.position, clip.position);
    const glm::vec2 high = glm::min(outer.position + outer.size, clip.position + clip.size);
    clips_.push_back(UiLayerClip{low, glm::max(high - low, glm::vec2(0.0f))});
}

// Each entry already includes its outer clips, so dropping the top restores the enclosing clip
// with nothing to recompute.
void UiLayer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void UiLayer::Clear() {
    items_.clear();
    clips_.clear();
}

void UiLayer::Add(UiLayerItem item) {
    if (!clips_.empty()) {
        item.clipped = true;
        item.clip = clips_.back();
    }
    items_.push_back(std::move(item));
}

}  // namespace dp
