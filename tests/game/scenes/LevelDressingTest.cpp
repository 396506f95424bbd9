// Each kind of level wears the right props: the scene reads a level's kind and actors and
// puts the matching generated models on its task objects, actors and destination.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NavigationIndicator.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/GamePlayScene.h"

namespace dp::game {
namespace {

// Tests the object itself and then its children, depth first, stopping at the first hit. The root
// of a model may be an empty parent with the meshes on its parts, so looking at the root alone
// would not be enough.
bool HasMesh(const Transform& at) {
    if (at.GetObject().GetComponent<MeshRenderer>() != nullptr) return true;
    for (int i = 0; i < at.ChildCount(); ++i)
        if (HasMesh(at.GetChild(i))) return true;
    return false;
}

// True when some object below `from` is named `name` (a spawned model's root) and has meshes.
bool HasMeshNamed(const Transform& from, const std::string& name) {
    // `from` itself is not compared, just what lies below it. A child with the right name but no
    // mesh does not end the search: its own subtree and its siblings are still tried.
    for (int i = 0; i < from.ChildCount(); ++i) {
        const Transform& child = from.GetChild(i);
        if (child.GetObject().Name() == name && HasMesh(child)) return true;
        if (HasMeshNamed(child, name)) return true;
    }
    return false;
}

LevelRecord Level(std::string kind) {
    LevelRecord r;
    // The name is copied before the next line moves the string away; in the opposite order the
    // name would be taken from a moved-from string.
    r.name = kind;
    r.kind = std::move(kind);
    r.taskDescription = "Do it";
    r.taskCount = 1;
    return r;
}

TEST(LevelDressing, KindsAndActorsGetTheirModels) {
    struct Case {
        LevelRecord record;
        std::string part;  // a part of the model expected somewhere under the level
    };
    // Each record carries just what its kind needs: tasks for things to collect, a chaser and a
    // destination for the shark and race levels, and both a task and an actor for the pins.
    std::vector<Case> cases;
    {
        LevelRecord r = Level("eat_fish");
        r.tasks = {{0, 0, 0}};
        cases.push_back({r, "Fish"});
    }
    {
        LevelRecord r = Level("coins");
        r.tasks = {{0, 0, 0}};
        cases.push_back({r, "Coin"});
    }
    {
        LevelRecord r = Level("avoid_predators");
        r.actors = {{"chaser", {0, -2, 0}, {}}};
        r.destination = glm::vec3{0, 0, 10};
        cases.push_back({r, "Shark"});
    }
    {
        LevelRecord r = Level("race");
        r.actors = {{"chaser", {0, 0, 0}, {}}};
        r.destination = glm::vec3{0, 0, 10};
        cases.push_back({r, "DolphinRival"});
    }
    {
        LevelRecord r = Level("pins");
        r.tasks = {{0, 0, 0}};
        r.actors = {{"pins", {0, 0, 8}, {}}};
        cases.push_back({r, "BowlingPin"});
    }

    std::vector<LevelRecord> records;
    // Records are added in the order of the cases, which is what lets `levels[i]` be checked
    // against `cases[i]` below.
    for (const Case& c : cases) records.push_back(c.record);
    const LogCapture quiet;
    World world;
    BuildGamePlayScene(world, records, {{"Splash", 0, 0}});
    ASSERT_TRUE(GameController::instance);
    const auto& levels = GameController::instance->levels;
    // Fatal on a mismatch, because the loop indexes both lists with the same counter and would run
    // past the shorter one.
    ASSERT_EQ(levels.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Adds the level's kind to failures inside the loop, which would otherwise not show which
        // row they came from.
        SCOPED_TRACE(cases[i].record.kind);
        const Transform& root = levels[i].LevelPrefab->GetTransform();
        EXPECT_TRUE(HasMeshNamed(root, cases[i].part));
        // Levels without task objects pass this loop with nothing to check; their marker is looked
        // for on the destination instead.
        for (const auto& task : levels[i].Tasks) EXPECT_NE(task->GetComponent<NavigationIndicator>(), nullptr);
        if (cases[i].record.destination) {
            const Transform* destination = root.FindChild("Destination");
            // Stops before the pointer is used in the two checks that follow.
            ASSERT_NE(destination, nullptr);
            EXPECT_NE(destination->GetObject().GetComponent<NavigationIndicator>(), nullptr) << "the goal is marked";
            EXPECT_NE(destination->FindChild("DestinationGate"), nullptr);
        }
    }
}

}  // namespace
}  // namespace dp::game
