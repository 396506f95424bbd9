/*
 * Plays a time-sorted list of actions through one cursor, next_, which both frame hooks move
 * forward, so an action is applied once and in list order. OnBeforeFrame takes the leading due
 * actions that belong before the frame, and OnInput takes whatever else is due. Apply then pushes
 * events to the Input or acts on the world directly.
 */
#include "app/ScriptRunner.h"

#include "app/WindowPause.h"
#include "base/Text.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"

namespace dp::app {

namespace {

// Fingers for held widgets count down from the top so they stay clear of touch lines.
constexpr int kFirstHoldFinger = 9;

std::string Where(const ScriptAction& action) { return "input script line " + std::to_string(action.line) + ": "; }

}  // namespace

void ScriptRunner::OnBeforeFrame(World& world, float unscaledDt) {
    // The real time the frame is about to have, summed as Time sums it, so the same lines are
    // due here as in its input step.
    const double upcoming = world.GetTime().RealTimeSeconds() + (unscaledDt < 0.0f ? 0.0f : unscaledDt);
    // Stops at the first action that has to wait for OnInput, even if a later due one could go
    // now, which keeps the order. With a press and then a key line both due, the key waits behind
    // the press. The 1e-9 absorbs rounding in the summed time.
    while (next_ < actions_.size() && actions_[next_].timeSeconds <= upcoming + 1e-9 &&
           AppliesBeforeFrame(actions_[next_]))
        Apply(world, actions_[next_++]);
}

void ScriptRunner::OnInput(World& world) {
    const double now = world.GetTime().RealTimeSeconds();
    while (next_ < actions_.size() && actions_[next_].timeSeconds <= now + 1e-9) Apply(world, actions_[next_++]);
}

void ScriptRunner::Apply(World& world, const ScriptAction& action) {
    // The listener hears of the action before it takes effect, and also when it then does nothing,
    // such as a press that fails.
    if (listener_) listener_(action);
    Input* input = world.GetSystem<Input>();
    if (const auto* window = std::get_if<WindowAction>(&action.what)) {
        // As the window does: focus and minimising are pause reasons of their own.
        if (window->change == WindowChange::FocusLost && input != nullptr) input->Push(FocusLostEvent{});
        ApplyWindowChange(world, window->change, pauseOnFocusLoss_);
        return;
    }
    if (const auto* event = std::get_if<InputEvent>(&action.what)) {
        if (input != nullptr) input->Push(*event);
        return;
    }
    if (const auto* press = std::get_if<PressWidgetAction>(&action.what)) {
        const PressResult result = PressButton(world, press->objectName);
        // A failed press is logged with its script line and the run goes on.
        if (result != PressResult::Pressed)
            Log::Warning(Where(action) + "cannot press " + Quoted(press->objectName) + ": " +
                         std::string(PressResultName(result)));
        return;
    }
    if (const auto* hold = std::get_if<HoldWidgetAction>(&action.what)) {
        if (input == nullptr) return;
        const SceneObject* object = world.Find(hold->objectName);
        const RectTransform* rect = object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
        if (hold->down) {
            if (rect == nullptr) {
                Log::Warning(Where(action) + "no widget named " + Quoted(hold->objectName) + " to hold");
                return;
            }
            // A name holds one finger at a time, so a second hold before the release is ignored.
            if (heldFingers_.contains(hold->objectName)) return;
            int finger = kFirstHoldFinger;
            // Starts over on the whole map after each step down, as the map is sorted by name and
            // not by finger. With 9 and 8 taken the new hold gets 7; once 9 is released, it is the
            // next one given out.
            for (bool taken = true; taken; ) {
                taken = false;
                for (const auto& [name, f] : heldFingers_) taken = taken || f == finger;
                if (taken) --finger;
            }
            heldFingers_[hold->objectName] = finger;
            input->Push(TouchEvent{finger, TouchAction::Down, rect->ScreenRect().Center()});
            return;
        }
        auto it = heldFingers_.find(hold->objectName);
        if (it == heldFingers_.end()) return;
        // The widget may be gone by now. The Up is still sent, at 0,0, so that the finger does not
        // stay down.
        const glm::vec2 at = rect != nullptr ? rect->ScreenRect().Center() : glm::vec2(0.0f);
        input->Push(TouchEvent{it->second, TouchAction::Up, at});
        heldFingers_.erase(it);
        return;
    }
    if (const auto* background = std::get_if<BackgroundAction>(&action.what)) {
        world.SetApplicationPaused(background->background);
        return;
    }
    // A quit action matches none of the branches above and ends up here.
    world.Quit();
}

}  // namespace dp::app
