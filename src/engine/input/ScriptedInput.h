#pragma once
// A timeline of input for headless runs and tests: each action is an input event due at
// a real time (seconds since the world started, so a paused game still gets its input).
// Due actions are pushed in time order, ties in the order they were added.
//
//   auto script = std::make_shared<ScriptedInput>();
//   script->PressKey(0.5, Key::Space).ReleaseKey(0.6, Key::Space);
//   script->TouchBegan(1.0, 0, {900, 300}).TouchMoved(1.1, 0, {800, 300}).TouchEnded(1.2, 0, {800, 300});
//   input.AddSource(script);

#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace dp {

class ScriptedInput : public InputSource {
public:
    ScriptedInput& At(double timeSeconds, InputEvent event);
    ScriptedInput& PressKey(double t, Key key) { return At(t, KeyEvent{key, true}); }
    ScriptedInput& ReleaseKey(double t, Key key) { return At(t, KeyEvent{key, false}); }
    ScriptedInput& TouchBegan(double t, int finger, glm::vec2 p) { return At(t, TouchEvent{finger, TouchAction::Down, p}); }
    ScriptedInput& TouchMoved(double t, int finger, glm::vec2 p) { return At(t, TouchEvent{finger, TouchAction::Move, p}); }
    ScriptedInput& TouchEnded(double t, int finger, glm::vec2 p) { return At(t, TouchEvent{finger, TouchAction::Up, p}); }
    ScriptedInput& SetAxis(double t, std::string axis, float value) { return At(t, AxisOverrideEvent{std::move(axis), value}); }
    ScriptedInput& ClearAxis(double t, std::string axis) { return At(t, AxisOverrideEvent{std::move(axis), std::nullopt}); }

    void Poll(Input& input, double realTimeSeconds) override;

    std::size_t PendingCount() const { return actions_.size() - next_; }
    bool Finished() const { return next_ == actions_.size(); }

private:
    struct Action {
        double timeSeconds;
        InputEvent event;
    };
    std::vector<Action> actions_;  // kept sorted by time; stable for ties
    std::size_t next_ = 0;
};

}  // namespace dp
