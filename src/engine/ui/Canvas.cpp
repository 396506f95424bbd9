/*
 * Converts screen pixels into a scale per reference unit and finds the canvas that roots an
 * object's tree. ScaleFactor works from the current mode and screen size on each call and caches
 * nothing, while the static functions depend on their arguments alone. Enabling a canvas adds it
 * to its world's UiRegistry.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRegistry.h"

namespace dp {

glm::vec2 Canvas::ScreenSize() const {
    if (const Input* input = GetWorld().GetSystem<Input>())
        return {static_cast<float>(input->ScreenWidth()), static_cast<float>(input->ScreenHeight())};
    return {1280.0f, 720.0f};
}

float Canvas::ScaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (scaleMode == ScaleMode::FitReference) return FitScaleFor(ScreenSize(), referenceResolution);
    return ScaleFor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::TurnedToFit(glm::vec2 screen, glm::vec2 reference) {
    const bool screenUpright = screen.y > screen.x;
    const bool referenceUpright = reference.y > reference.x;
    // A square screen counts as not upright, so 1000x1000 turns a 720x1280 reference into
    // 1280x720.
    return screenUpright == referenceUpright ? reference : glm::vec2(reference.y, reference.x);
}

float Canvas::FitScaleFor(glm::vec2 screen, glm::vec2 reference) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const glm::vec2 turned = TurnedToFit(screen, reference);
    // 1920x1200 against 1280x720 gives min(1.5, 1.67) = 1.5, leaving 1280x800 units.
    return std::min(screen.x / turned.x, screen.y / turned.y);
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    // Keeps zero and negative sizes out of the division and log2.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // 2560x720 against 1280x720 has logs 1 and 0; match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

void Canvas::OnEnable() { UiRegistry::For(GetWorld()).AddCanvas(*this); }

const Canvas* RootCanvasOf(const SceneObject& object) {
    const Canvas* found = nullptr;
    // Climbs to the top without stopping early, so the last enabled match is the outermost.
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
        if (const Canvas* c = t->GetObject().GetComponent<Canvas>(); c != nullptr && c->Enabled()) found = c;
    return found;
}

}  // namespace dp
