#pragma once
// The description an Animator plays: layers of states, the parameters they read and the
// trigger transitions between them. Shared by every Animator that uses it (copies of a
// template share one), so it is never changed while in use.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/animation/Clip.h"

namespace dp {

// Calls the callbacks bound under `name` (Animator::OnEvent) when the state passes
// `normalisedTime` (0..1): once per pass, once per loop of a looping state.
struct AnimationEvent {
    float normalisedTime = 0.0f;
    std::string name;
};

// One clip of a blend tree and where it sits in parameter space (1D trees use x only).
struct BlendMotion {
    std::shared_ptr<const Clip> clip;
    glm::vec2 position{0.0f};
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const Clip> clip;  // empty for a blend tree, or a state that poses nothing
    float lengthSeconds = 0.0f;        // 0: the clip's length (1 s without a clip)
    bool loop = false;
    float speed = 1.0f;
    // When a non-looping state reaches its end: cross-fade to `exitState` over
    // `exitTransition` (normalised, of the exit state's length). Empty: hold the last pose.
    std::string exitState;
    float exitTransition = 0.0f;
    std::vector<AnimationEvent> events;
    // Blend tree: the motions are weighted by the parameters named here; `blendY` empty
    // makes a 1D tree along `blendX`.
    std::string blendX;
    std::string blendY;
    std::vector<BlendMotion> motions;

    float Length() const {
        if (lengthSeconds > 0.0f) return lengthSeconds;
        if (clip) return clip->LengthSeconds();
        if (!motions.empty() && motions.front().clip) return motions.front().clip->LengthSeconds();
        return 1.0f;
    }
};

// Setting `trigger` while the layer is in `from` (empty: any state) cross-fades to `to`
// and consumes the trigger. A trigger no transition takes stays set until one does or it
// is reset.
struct AnimatorTransition {
    std::string trigger;
    std::string from;
    std::string to;
    float normalisedDuration = 0.0f;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;  // the base layer always counts fully
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::vector<AnimatorLayer> layers;
    std::map<std::string, float> floats;  // float parameters and their starting values
    std::vector<std::string> triggers;    // trigger parameters
};

}  // namespace dp
