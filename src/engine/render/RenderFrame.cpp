/*
 * Empties a frame's lists for refilling; the vectors keep their capacity.
 */
#include "engine/render/RenderFrame.h"

namespace dp {

void RenderFrame::Clear() {
    items.clear();
    particles.clear();
    pointLights.clear();
    ui.Clear();
}

}  // namespace dp
