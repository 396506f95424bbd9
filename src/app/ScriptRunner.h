#pragma once
// Plays a scripted input file into a world: in frame step 1, every action due by the
// world's real time (so a paused game still gets its input) is applied in order. It
// must be added before the Input system so its events count in the same frame.

#include <map>
#include <string>
#include <vector>

#include "app/ScriptedInputFile.h"
#include "engine/core/EngineSystem.h"

namespace dp::app {

class ScriptRunner : public EngineSystem {
public:
    explicit ScriptRunner(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

    void OnInput(World& world) override;
    bool Finished() const { return next_ == actions_.size(); }

private:
    void Apply(World& world, const ScriptAction& action);

    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    std::map<std::string, int> heldFingers_;  // object name -> finger holding it
};

}  // namespace dp::app
