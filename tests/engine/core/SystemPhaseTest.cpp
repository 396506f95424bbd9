#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace dp {
namespace {

using Lines = std::vector<std::string>;

// Notes its name at each step it is called in.
class Noting : public EngineSystem {
public:
    Noting(Lines* log, std::string name, SystemPhase phase) : log_(log), name_(std::move(name)), phase_(phase) {}
    SystemPhase Phase() const override { return phase_; }
    void OnInput(World&) override { log_->push_back(name_ + ":input"); }
    void OnRender(World&) override { log_->push_back(name_ + ":render"); }

private:
    Lines* log_;
    std::string name_;
    SystemPhase phase_;
};

TEST(SystemPhase, SystemsRunInTheirPhasesWhateverOrderTheyWereAddedIn) {
    Lines log;
    World world;
    // Added as a careless set-up might: the renderer first, a source after the Input it feeds.
    world.AddSystem<Noting>(&log, "render", SystemPhase::Render);
    world.AddSystem<Noting>(&log, "input", SystemPhase::Input);
    world.AddSystem<Noting>(&log, "script", SystemPhase::Sources);
    world.AddSystem<Noting>(&log, "bot", SystemPhase::Sources);
    world.AddSystem<Noting>(&log, "sdk", SystemPhase::Services);
    world.RunFrame(0.02f);
    EXPECT_EQ(log, (Lines{"script:input", "bot:input", "input:input", "render:input", "sdk:input", "script:render",
                          "bot:render", "input:render", "render:render", "sdk:render"}))
        << "phases in their order; one phase's systems in the order they were added";
}

}  // namespace
}  // namespace dp
