/*
 * Plays a controller's states on each layer and poses the object with their mix. Advance first
 * moves time on: a set trigger may start a transition, the current state's progress grows, the
 * events it passed are called, and a finished state may exit to another. Once the layers have
 * moved, it samples their current and fading states into blender_ and applies the result. State
 * changes go through Enter, which raises the layer's generation, so that the code calling event
 * callbacks can tell that one of them changed the state.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace dp {
namespace {

// Gradient-band weights of a 2D freeform blend: each motion's weight falls off toward
// every other motion, so the point's nearest motions dominate and weights sum to 1.
std::vector<float> BlendWeights2D(const std::vector<BlendMotion>& motions, glm::vec2 p) {
    std::vector<float> w(motions.size(), 0.0f);
    float total = 0.0f;
    for (std::size_t i = 0; i < motions.size(); ++i) {
        float wi = 1.0f;
        const glm::vec2 pi = motions[i].position;
        for (std::size_t j = 0; j < motions.size() && wi > 0.0f; ++j) {
            if (i == j) continue;
            const glm::vec2 d = motions[j].position - pi;
            const float len2 = glm::dot(d, d);
            // Motions at the same position are skipped against each other, which avoids dividing
            // by zero and leaves them equal weights.
            if (len2 <= 1e-12f) continue;
            // Projects the point onto the line from this motion to the other: 1 at this motion, 0
            // at the other, and the smallest result wins. With motions at (0,0) and (1,0) and the
            // point at (0.25,0), the weights are 0.75 and 0.25.
            wi = std::min(wi, std::clamp(1.0f - glm::dot(p - pi, d) / len2, 0.0f, 1.0f));
        }
        w[i] = wi;
        total += wi;
    }
    // If no motion has any weight, the zeros are returned as they are rather than divided by zero.
    if (total > 0.0f)
        for (float& x : w) x /= total;
    return w;
}

// Piecewise-linear weights along one axis; outside the ends the end motion has it all.
std::vector<float> BlendWeights1D(const std::vector<BlendMotion>& motions, float x) {
    // Needs at least one motion, because front and back are read below; SampleState returns early
    // when there are none.
    std::vector<float> w(motions.size(), 0.0f);
    // Sorts indices instead of motions, so the weights come back in the caller's order however the
    // positions are listed.
    std::vector<std::size_t> order(motions.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return motions[a].position.x < motions[b].position.x; });
    if (x <= motions[order.front()].position.x) {
        w[order.front()] = 1.0f;
        return w;
    }
    if (x >= motions[order.back()].position.x) {
        w[order.back()] = 1.0f;
        return w;
    }
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const float a = motions[order[k]].position.x;
        const float b = motions[order[k + 1]].position.x;
        if (x >= a && x <= b) {
            // Between motions at 2 and 6, x = 3 gives u = 0.25, so the lower one gets 0.75 and the
            // upper 0.25.
            const float u = b > a ? (x - a) / (b - a) : 0.0f;
            w[order[k]] = 1.0f - u;
            w[order[k + 1]] = u;
            break;
        }
    }
    return w;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// The copy shares the controller but starts in the default states. Parameter values and layer
// weights are carried over after SetController, which would otherwise reset them; set triggers,
// event callbacks and playing positions are not.
Animator::Animator(const Animator& other) : Cloneable<Animator, AnimatedComponent>(other) {
    SetController(other.controller_);
    floats_ = other.floats_;
    for (std::size_t i = 0; i < layers_.size() && i < other.layers_.size(); ++i)
        layers_[i].weight = other.layers_[i].weight;
}

// Drops the playing states, parameter values and set triggers of the old controller, but keeps
// callbacks bound with OnEvent. A null controller leaves the animator with no layers.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    floats_.clear();
    triggersSet_.clear();
    if (!controller_) return;
    floats_ = controller_->floats;
    layers_.resize(controller_->layers.size());
    for (int i = 0; i < LayerCount(); ++i) {
        const AnimatorLayer& def = controller_->layers[static_cast<std::size_t>(i)];
        layers_[static_cast<std::size_t>(i)].weight = std::clamp(def.weight, 0.0f, 1.0f);
        // A layer without states is never entered, and StateDef later returns null for it, so it
        // adds nothing to the pose.
        if (def.states.empty()) continue;
        int start = def.defaultState.empty() ? 0 : FindState(i, def.defaultState);
        if (start < 0) {
            Log::Warning("Animator controller: layer '" + def.name + "' has no default state '" + def.defaultState +
                         "'; starting in '" + def.states.front().name + "'");
            start = 0;
        }
        Enter(i, start, 0.0f);
    }
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    // insert reports true for a new key only, so a call repeated each frame logs one line.
    if (warned_.insert(key).second) Log::Warning(text);
}

const AnimatorLayer* Animator::LayerDef(int layer) const {
    if (!controller_ || layer < 0 || layer >= LayerCount()) return nullptr;
    return &controller_->layers[static_cast<std::size_t>(layer)];
}

const AnimatorState* Animator::StateDef(int layer, int state) const {
    const AnimatorLayer* l = LayerDef(layer);
    if (l == nullptr || state < 0 || state >= static_cast<int>(l->states.size())) return nullptr;
    return &l->states[static_cast<std::size_t>(state)];
}

int Animator::FindState(int layer, const std::string& name) const {
    const AnimatorLayer* l = LayerDef(layer);
    if (l == nullptr) return -1;
    for (std::size_t i = 0; i < l->states.size(); ++i)
        if (l->states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::CheckLayer(int layer, const char* what) const {
    if (LayerDef(layer) != nullptr) return true;
    // The key leaves out the calling method, so CrossFade and SetLayerWeight on the same missing
    // layer share one warning.
    WarnOnce(std::string("layer:") + std::to_string(layer),
             "Animator on '" + GetObject().Name() + "': " + what + " on missing layer " + std::to_string(layer));
    return false;
}

// --- parameters ---------------------------------------------------------------------------

void Animator::SetFloat(const std::string& name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end()) {
        WarnOnce("float:" + name, "Animator on '" + GetObject().Name() + "': no float parameter '" + name + "'");
        return;
    }
    it->second = value;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetTrigger(const std::string& name) {
    // The two branches differ in value category, so this makes a temporary vector, which the const
    // reference keeps alive to the end of the function.
    const auto& declared = controller_ ? controller_->triggers : std::vector<std::string>{};
    if (std::find(declared.begin(), declared.end(), name) == declared.end()) {
        WarnOnce("trigger:" + name, "Animator on '" + GetObject().Name() + "': no trigger parameter '" + name + "'");
        return;
    }
    // Stays set until a transition uses it or ResetTrigger clears it, so a trigger that fits no
    // transition now can still fire in a later state.
    triggersSet_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) { triggersSet_.erase(name); }
bool Animator::IsTriggerSet(const std::string& name) const { return triggersSet_.contains(name); }

// --- states -------------------------------------------------------------------------------

void Animator::Enter(int layer, int state, float normalisedDuration) {
    // The state index must be valid, because target is used without a null check; callers look it
    // up first.
    LayerRun& l = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState* target = StateDef(layer, state);
    // The duration is a fraction of the target state's length: 0.25 into a 2 second state fades
    // for 0.5 seconds.
    const double fade = static_cast<double>(std::max(0.0f, normalisedDuration)) * target->Length();
    if (fade > 0.0 && l.current.state >= 0) {
        // The outgoing state keeps its progress and goes on playing during the fade. There is one
        // previous slot, so a change made during a fade replaces the older outgoing state.
        l.previous = l.current;
        l.fading = true;
        l.fadeElapsed = 0.0;
        l.fadeSeconds = fade;
    } else {
        l.fading = false;
    }
    l.current = Run{state, 0.0, 0.0, true};
    // Raised even when the same state is entered again, so a restart from a callback is noticed
    // too.
    ++l.generation;
}

void Animator::CrossFade(const std::string& stateName, float normalisedDuration, int layer) {
    if (!CheckLayer(layer, "CrossFade")) return;
    const int state = FindState(layer, stateName);
    if (state < 0) {
        WarnOnce("state:" + std::to_string(layer) + ":" + stateName,
                 "Animator on '" + GetObject().Name() + "': no state '" + stateName + "' on layer " +
                     std::to_string(layer));
        return;
    }
    Enter(layer, state, normalisedDuration);
}

bool Animator::IsInState(const std::string& stateName, int layer) const {
    // The range is checked here because layers_ is indexed before StateDef could reject the layer.
    const AnimatorState* s = layer >= 0 && layer < LayerCount()
                                 ? StateDef(layer, layers_[static_cast<std::size_t>(layer)].current.state)
                                 : nullptr;
    return s != nullptr && s->name == stateName;
}

std::string Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const AnimatorState* s = StateDef(layer, layers_[static_cast<std::size_t>(layer)].current.state);
    return s != nullptr ? s->name : std::string();
}

float Animator::NormalisedTime(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0.0f;
    // For a looping state this keeps counting: 2.25 is a quarter into the third pass. A state that
    // does not loop stops at 1.
    return static_cast<float>(layers_[static_cast<std::size_t>(layer)].current.progress);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[static_cast<std::size_t>(layer)].fading;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::OnEvent(const std::string& eventName, std::function<void()> callback) {
    // Several callbacks may share a name and run in the order they were bound; empty ones are
    // ignored.
    if (callback) callbacks_[eventName].push_back(std::move(callback));
}

// --- advancing ----------------------------------------------------------------------------

void Animator::TakeTransitions(int layer) {
    const AnimatorLayer* def = LayerDef(layer);
    if (def == nullptr || triggersSet_.empty()) return;
    const std::string current = CurrentStateName(layer);
    for (const AnimatorTransition& t : def->transitions) {
        if (!triggersSet_.contains(t.trigger)) continue;
        // An empty source matches whichever state is current. The first fitting transition in the
        // controller's order is taken.
        if (!t.from.empty() && t.from != current) continue;
        const int to = FindState(layer, t.to);
        // A missing target leaves the trigger set and lets later transitions be tried.
        if (to < 0) continue;
        // The triggers are shared by all layers, so once a lower layer has used one, the layers
        // after it no longer see it in this frame.
        triggersSet_.erase(t.trigger);
        Enter(layer, to, t.normalisedDuration);
        return;  // one transition per layer per frame
    }
}

void Animator::FireEvents(int layer, const AnimatorState& s, double from, double to, std::uint64_t generation) {
    if (s.events.empty()) return;
    struct Due {
        double at;
        const AnimationEvent* event;
    };
    std::vector<Due> due;
    if (s.loop) {
        // Bounded, so a tiny state length and a huge step cannot stall the frame.
        // From cycle 0 at the earliest: an event at 1 on entering is no previous loop's end.
        const double firstCycle = std::max(0.0, std::floor(from));
        // At most 1001 cycles are examined; events beyond that in the same step are not called.
        const double lastCycle = std::min(std::floor(to), firstCycle + 1000.0);
        for (double k = firstCycle; k <= lastCycle; k += 1.0)
            for (const AnimationEvent& e : s.events) {
                const double at = k + e.normalisedTime;
                // The span excludes its start and includes its end, so an event on a frame
                // boundary fires once. Going from 0.9 to 1.1, an event at 0.05 falls due at 1.05
                // in cycle 1, while its 0.05 in cycle 0 is already past.
                if (at > from && at <= to) due.push_back({at, &e});
            }
    } else {
        for (const AnimationEvent& e : s.events)
            if (e.normalisedTime > from && e.normalisedTime <= to) due.push_back({e.normalisedTime, &e});
    }
    // Orders events by when they fall due, across cycles; the stable sort keeps those due at the
    // same moment in the order they were collected.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    for (const Due& d : due) {
        auto it = callbacks_.find(d.event->name);
        if (it == callbacks_.end()) {
            WarnOnce("event:" + d.event->name,
                     "Animator on '" + GetObject().Name() + "': nothing bound to event '" + d.event->name + "'");
            continue;
        }
        // Copied: a callback may bind more callbacks.
        const std::vector<std::function<void()>> fns = it->second;
        for (const auto& fn : fns) {
            // Afterwards the rest are dropped if the callback removed the layer, changed its state
            // or disabled the component, since they belong to a state no longer playing.
            fn();
            if (layers_.size() <= static_cast<std::size_t>(layer) ||
                layers_[static_cast<std::size_t>(layer)].generation != generation || !IsActiveAndEnabled())
                return;
        }
    }
}

void Animator::AdvanceLayer(int layer, float dt) {
    // Runs before time moves, so a state entered by a trigger already advances by this frame's
    // step.
    TakeTransitions(layer);
    LayerRun& l = layers_[static_cast<std::size_t>(layer)];
    if (l.fading) {
        l.fadeElapsed += dt;
        if (const AnimatorState* prev = StateDef(layer, l.previous.state)) {
            // The outgoing state moves at its own speed so that it does not freeze during the
            // fade, but its events are not called.
            l.previous.seconds += dt * prev->speed;
            const double p = l.previous.seconds / prev->Length();
            l.previous.progress = prev->loop ? p : std::min(p, 1.0);
        }
        // The small tolerance lets a fade end on the expected frame when the summed steps fall
        // just short through rounding.
        if (l.fadeElapsed >= l.fadeSeconds - 1e-9) l.fading = false;
    }
    const AnimatorState* s = StateDef(layer, l.current.state);
    if (s == nullptr) return;
    const std::uint64_t generation = l.generation;
    // A state just entered has its events at exactly 0 still ahead of it.
    const double from = l.current.fresh ? -1e-9 : l.current.progress;
    l.current.fresh = false;
    l.current.seconds += dt * s->speed;
    double to = l.current.seconds / s->Length();
    // Holds a finished state at its end. Later frames then have from and to both at 1, so neither
    // its events nor its exit repeat.
    if (!s->loop) to = std::min(to, 1.0);
    l.current.progress = to;
    FireEvents(layer, *s, from, to, generation);
    LayerRun& after = layers_[static_cast<std::size_t>(layer)];
    if (after.generation != generation) return;  // an event changed the state
    // True just in the step that reaches the end. It is tested after the events, so those at 1 are
    // called before the exit.
    if (!s->loop && to >= 1.0 && from < 1.0 && !s->exitState.empty()) {
        const int next = FindState(layer, s->exitState);
        if (next >= 0)
            Enter(layer, next, s->exitTransition);
        else
            WarnOnce("exit:" + s->exitState, "Animator on '" + GetObject().Name() + "': state '" + s->name +
                                                 "' exits to missing state '" + s->exitState + "'");
    }
}

void Animator::SampleState(const AnimatorState& s, const Run& run, float weight) {
    if (weight <= 0.0f) return;
    double p = run.progress;
    // Wraps looping progress into one pass, 2.25 becoming 0.25; exactly 1 becomes 0.
    if (s.loop) p -= std::floor(p);
    const float t = static_cast<float>(p);
    if (s.clip) {
        // scratch_ is reused by each sample, so it is cleared first to keep the previous clip's
        // values out of this one.
        scratch_.Clear();
        s.clip->Sample(t, scratch_);
        blender_.Add(scratch_, weight);
    }
    if (s.motions.empty()) return;
    // Without a second parameter the blend runs along x alone. GetFloat gives 0 for an unknown
    // name, so a wrong parameter blends at 0.
    const glm::vec2 at(GetFloat(s.blendX), s.blendY.empty() ? 0.0f : GetFloat(s.blendY));
    const std::vector<float> w = s.blendY.empty() ? BlendWeights1D(s.motions, at.x) : BlendWeights2D(s.motions, at);
    for (std::size_t i = 0; i < s.motions.size(); ++i) {
        if (w[i] <= 0.0f || !s.motions[i].clip) continue;
        scratch_.Clear();
        s.motions[i].clip->Sample(t, scratch_);
        // All motions are sampled at the same normalised time, which keeps clips of different
        // lengths in step. Their shares multiply the state's fade weight: 0.5 of a state at 0.4
        // adds 0.2.
        blender_.Add(scratch_, weight * w[i]);
    }
}

void Animator::Advance(float scaledDt) {
    // A step of zero neither calls events nor poses the object again.
    if (!controller_ || scaledDt <= 0.0f) return;
    // Callbacks run in this pass alone, so nothing changes a state while the pose is being mixed
    // below.
    for (int i = 0; i < LayerCount(); ++i) {
        AdvanceLayer(i, scaledDt);
        if (!IsActiveAndEnabled() || !controller_) return;  // an event switched us off
    }
    blender_.Begin(GetObject());
    for (int i = 0; i < LayerCount(); ++i) {
        const LayerRun& l = layers_[static_cast<std::size_t>(i)];
        // The first layer is the base and is always blended in full, whatever weight
        // SetLayerWeight stored for it.
        blender_.BeginLayer(i == 0 ? 1.0f : l.weight);
        // With 0.1 of a 0.4 second fade elapsed, the current state gets 0.25 and the outgoing one
        // 0.75. With no fade the current state gets it all.
        const double fadeIn = l.fading && l.fadeSeconds > 0.0 ? std::clamp(l.fadeElapsed / l.fadeSeconds, 0.0, 1.0) : 1.0;
        if (const AnimatorState* s = StateDef(i, l.current.state)) SampleState(*s, l.current, static_cast<float>(fadeIn));
        if (l.fading)
            if (const AnimatorState* s = StateDef(i, l.previous.state))
                SampleState(*s, l.previous, static_cast<float>(1.0 - fadeIn));
        blender_.EndLayer();
    }
    blender_.Apply();
}

}  // namespace dp
