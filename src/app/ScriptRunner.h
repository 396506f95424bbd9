#pragma once
// Plays a scripted input file into a world: every action due by the world's real time (so
// a paused game still gets its input) is applied in order, the window's kind of lines before
// the frame and the rest in frame step 1 (ScriptedInputFile.h, "When they apply"). It runs
// among the input sources, before the Input, so its events count in the same frame.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ScriptedInputFile.h"
#include "engine/core/EngineSystem.h"

namespace dp::app {

class ScriptRunner : public EngineSystem {
public:
    // Hears of each action as it is applied (a recording of the run).
    using Listener = std::function<void(const ScriptAction&)>;

    // `pauseOnFocusLoss`: whether a focus lost line pauses, as the window's setting says.
    explicit ScriptRunner(std::vector<ScriptAction> actions, bool pauseOnFocusLoss = true)
        : actions_(std::move(actions)), pauseOnFocusLoss_(pauseOnFocusLoss) {}

    SystemPhase Phase() const override { return SystemPhase::Sources; }
    void OnBeforeFrame(World& world, float unscaledDt) override;
    void OnInput(World& world) override;
    bool Finished() const { return next_ == actions_.size(); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Apply(World& world, const ScriptAction& action);

    std::vector<ScriptAction> actions_;
    bool pauseOnFocusLoss_ = true;
    Listener listener_;
    std::size_t next_ = 0;
    std::map<std::string, int> heldFingers_;  // object name -> finger holding it
};

}  // namespace dp::app
