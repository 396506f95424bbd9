#pragma once
// The animation state machine of a model: plays an AnimatorController's states on its
// layers, blends them and poses the named parts below its object.
//
// Decisions worth knowing:
// - CrossFade and trigger transitions take effect at once: from the call on, IsInState
//   and CurrentStateName report the target, also while the fade is still blending. So
//   "not already in Jump" guards hold from the moment a jump is asked for.
// - A cross-fade lasts normalisedDuration × the target state's length; 0 switches at
//   once. The faded-out state keeps moving until its weight reaches 0 but fires no events.
// - Events fire once each time the current state passes their normalised time (each loop
//   of a looping state), including an event at exactly 1 at the end of a non-looping pass,
//   and in time order when one frame passes several. A callback that changes state ends
//   the old state's events for that frame.
// - The base layer (0) always counts with full weight; other layers cover the ones below
//   them by their weight.
// - With a time scale of 0 nothing moves: no time, no fades, no triggers, no events.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseBlender.h"
#include "engine/core/Component.h"

namespace dp {

class Animator : public Cloneable<Animator, AnimatedComponent> {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    // Copies the controller and parameter values; event bindings and play state are not
    // copied, since the bound callbacks belong to the original's components.
    Animator(const Animator& other);

    // Starts every layer over in its default state with the controller's parameter values.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;  // 0 for an unknown name
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    void CrossFade(const std::string& stateName, float normalisedDuration, int layer = 0);
    void Play(const std::string& stateName, int layer = 0) { CrossFade(stateName, 0.0f, layer); }
    bool IsInState(const std::string& stateName, int layer = 0) const;
    std::string CurrentStateName(int layer = 0) const;  // empty when the layer has none
    // Time in the current state over its length; counts on past 1 in a looping state
    // (1.25 = a quarter into the second loop) and stops at 1 in a non-looping one.
    float NormalisedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Binds a callback to an event name of the controller's states; several may be bound.
    void OnEvent(const std::string& eventName, std::function<void()> callback);

    void Advance(float scaledDt) override;
    std::string ComponentName() const override { return "Animator"; }

private:
    struct Run {
        int state = -1;
        double seconds = 0.0;
        double progress = 0.0;  // seconds / length, as last advanced
        bool fresh = true;      // entered and not advanced yet: events at 0 are still due
    };
    struct LayerRun {
        Run current;
        Run previous;  // the state fading out, while fading
        bool fading = false;
        double fadeElapsed = 0.0;
        double fadeSeconds = 0.0;
        float weight = 1.0f;
        std::uint64_t generation = 0;  // bumped on every state change
    };

    const AnimatorLayer* LayerDef(int layer) const;
    const AnimatorState* StateDef(int layer, int state) const;
    int FindState(int layer, const std::string& name) const;
    bool CheckLayer(int layer, const char* what) const;
    void Enter(int layer, int state, float normalisedDuration);
    void TakeTransitions(int layer);
    void AdvanceLayer(int layer, float dt);
    void FireEvents(int layer, const AnimatorState& s, double from, double to, std::uint64_t generation);
    void SampleState(const AnimatorState& s, const Run& run, float weight);
    void WarnOnce(const std::string& key, const std::string& text) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerRun> layers_;
    std::map<std::string, float> floats_;
    std::set<std::string> triggersSet_;
    std::map<std::string, std::vector<std::function<void()>>> callbacks_;
    PoseBlender blender_;
    Pose scratch_;
    mutable std::set<std::string> warned_;
};

}  // namespace dp
