#pragma once
// The dolphin's animator controller, built for a generated dolphin model (game/art).
//
// Base layer states: "Blend Tree" (swimming, blended over "Horizontal" and "Vertical":
// a slow beat at rest, a strong beat when the stick is pushed, the body bent into the
// turn sideways), "SwimUp" and "SwimDown" (hard beat, nose raised or lowered), "Jump"
// (the leap out of the water as a position arc of the model's root part, with the event
// "AfterJumpImpact" at re-entry), "BiteForward" (a lunge) and "Shoot" (a head flick).
// One-shot states fall back to "Blend Tree" when they end.
//
// The swim controller pitches the whole dolphin nose-down by a positive Euler x while it
// rises (and nose-up while it sinks); the rise and sink clips turn the body the other way
// by more than that, so a rising dolphin is seen nose-up.

#include <memory>
#include <string>

#include "engine/animation/AnimatorController.h"

namespace dp::game {

struct Model;

struct DolphinAnimationTimes {
    static constexpr float kJumpSeconds = 0.9f;       // shorter than the controller's 1 s jump timer
    static constexpr float kJumpImpactTime = 0.78f;   // normalised: the body is back at the surface
    static constexpr float kJumpPeakHeight = 2.6f;     // scene units above the swimming height
};

// `mountPath` is where the model's root part sits below the animated object ("" when the
// part objects are direct children of it). Part paths follow the model's parent chain.
std::shared_ptr<AnimatorController> BuildDolphinAnimatorController(const Model& dolphin,
                                                                   const std::string& mountPath = "");

}  // namespace dp::game
