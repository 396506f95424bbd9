/*
 * Records rectangles and texts in call order, stamping each with the clip in force at that moment,
 * so later pushes and pops leave it unchanged.
 */
#include "engine/render/UiDrawList.h"

#include <glm/common.hpp>

namespace dp {

void UiDrawList::AddRect(const UiRect& rect) { Add(UiItem{rect, false, {}}); }

void UiDrawList::AddText(const UiText& text) { Add(UiItem{text, false, {}}); }

void UiDrawList::PushClip(const UiClipRect& clip) {
    if (clips_.empty()) {
        clips_.push_back(clip);
        return;
    }
    const UiClipRect& outer = clips_.back();
    const glm::vec2 low = glm::max(outer.position, clip.position);
    const glm::vec2 high = glm::min(outer.position + outer.size, clip.position + clip.size);
    // Stored already intersected, so the top entry alone suffices. For disjoint spans 0..10 and
    // 20..30 the size would be -10; it becomes 0.
    clips_.push_back(UiClipRect{low, glm::max(high - low, glm::vec2(0.0f))});
}

void UiDrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void UiDrawList::Clear() {
    items_.clear();
    clips_.clear();
}

void UiDrawList::Add(UiItem item) {
    if (!clips_.empty()) {
        item.clipped = true;
        item.clip = clips_.back();
    }
    items_.push_back(std::move(item));
}

}  // namespace dp
