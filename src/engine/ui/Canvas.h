#pragma once
// The root of a widget tree. It covers the whole screen and turns reference units into
// pixels:
//   ConstantPixelSize   one unit is `scaleFactor` pixels
//   ScaleWithScreenSize the layout is made for `referenceResolution` and scales with the
//                       screen; `matchWidthOrHeight` 0 follows the width, 1 the height,
//                       in between blends the two (geometrically, so halving one and
//                       doubling the other cancel out)
//   FitReference        the whole reference area fits on the screen at the largest scale
//                       that allows (the smaller of the two ratios): on any shape the
//                       screen is at least the reference in both directions, in units.
//                       A screen turned the other way from the reference (upright for a
//                       landscape reference) fits the reference turned too.
// The screen size comes from the Input system (1280x720 without one).
// Canvases with a higher sortOrder draw on top and take presses first; equal orders go
// by creation. A canvas inside another canvas is part of the outer tree.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace dp {

class Canvas : public Cloneable<Canvas> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitReference };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // ConstantPixelSize only
    int sortOrder = 0;
    // Takes presses while the application is paused: what the platform draws over a
    // stopped game (an ad, a consent sheet). Every other canvas is deaf then.
    bool runsWhileApplicationPaused = false;

    glm::vec2 ScreenSize() const;  // pixels
    float ScaleFactor() const;     // pixels per reference unit now
    // What ScaleWithScreenSize gives on a screen of this size, for layouts made ahead.
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
    static float FitScaleFor(glm::vec2 screen, glm::vec2 reference);
    // The reference turned the way the screen is (upright or lying down).
    static glm::vec2 TurnedToFit(glm::vec2 screen, glm::vec2 reference);
    UiRect ScreenRect() const { return UiRect{{0.0f, 0.0f}, ScreenSize()}; }

    std::string ComponentName() const override { return "Canvas"; }

protected:
    void OnEnable() override;
};

// The outermost enabled canvas above (or on) this object, or null.
const Canvas* RootCanvasOf(const SceneObject& object);

}  // namespace dp
