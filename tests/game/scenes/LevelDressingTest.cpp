// Each kind of level wears the right props: the scene reads a level's kind and actors and
// puts the matching generated models on its task objects, actors and destination.

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/physics/BoxCollider.h"
#include "game/art/Park.h"
#include "game/scenes/LevelDressing.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/GamePlayScene.h"

namespace dp::game {
namespace {

// Depth-first search that counts `at` itself and stops at the first renderer it meets, so a mesh
// on any descendant is enough.
bool HasMesh(const Transform& at) {
    if (at.GetObject().GetComponent<MeshRenderer>() != nullptr) return true;
    for (int i = 0; i < at.ChildCount(); ++i)
        if (HasMesh(at.GetChild(i))) return true;
    return false;
}

// True when some object below `from` is named `name` (a spawned model's root) and has meshes.
bool HasMeshNamed(const Transform& from, const std::string& name) {
    // The search starts with the children, so `from` itself never matches, even when it bears the
    // name.
    for (int i = 0; i < from.ChildCount(); ++i) {
        const Transform& child = from.GetChild(i);
        if (child.GetObject().Name() == name && HasMesh(child)) return true;
        // A child that has the name but no mesh does not end the search: its own subtree and then
        // its siblings are still tried.
        if (HasMeshNamed(child, name)) return true;
    }
    return false;
}

LevelRecord Level(std::string kind) {
    LevelRecord r;
    // The copy has to come before the move on the next line, which leaves `kind` unspecified.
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
    std::vector<Case> cases;
    {
        LevelRecord r = Level("eat_fish");
        // One task at the origin gives the level an object to dress; `Level` fills in only a
        // count, not positions.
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
    {
        LevelRecord r = Level("destination");
        // The rope's own position stays empty, since its place comes from the "from" and "to"
        // settings.
        r.actors = {{"rope", {}, {{"type", "rope"}, {"from", {-18, 0, 0}}, {"to", {10, 0, 0}}}}};
        r.destination = glm::vec3{0, 0, 10};
        cases.push_back({r, "RopeEndBuoy"});
    }

    std::vector<LevelRecord> records;
    // Records keep the order of the cases, so levels[i] below belongs to cases[i]. All six levels
    // are built into one scene.
    for (const Case& c : cases) records.push_back(c.record);
    // Declared before the world so that it is destroyed after it and is still there while the
    // world is torn down.
    const LogCapture quiet;
    World world;
    BuildGamePlayScene(world, records, {{"Splash", 0, 0}});
    ASSERT_TRUE(GameController::instance);
    const auto& levels = GameController::instance->levels;
    // A fatal check, because the loop indexes `levels` with positions taken from `cases`.
    ASSERT_EQ(levels.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].record.kind);
        const Transform& root = levels[i].LevelPrefab->GetTransform();
        EXPECT_TRUE(HasMeshNamed(root, cases[i].part));
        for (const auto& task : levels[i].Tasks) EXPECT_NE(task->GetComponent<NavigationIndicator>(), nullptr);
        // Only the shark, race and rope cases set a destination; the fish, coin and pin cases skip
        // this block.
        if (cases[i].record.destination) {
            const Transform* destination = root.FindChild("Destination");
            // Fatal because the pointer is used next; a failure here ends the whole test, so the
            // cases after it go unchecked.
            ASSERT_NE(destination, nullptr);
            EXPECT_NE(destination->GetObject().GetComponent<NavigationIndicator>(), nullptr) << "the goal is marked";
            EXPECT_NE(destination->FindChild("DestinationGate"), nullptr);
        }
    }
}

// A lane rope runs from its "from" point to its "to" point on the water, a buoy at each
// end, solid to the dolphin over the whole depth and height it can swim or leap; one without
// both points is left out and named in the log.
TEST(LevelDressing, LaneRopesLieBetweenTheirPointsAndOneWithoutThemIsLeftOut) {
    LevelRecord r = Level("destination");
    r.destination = glm::vec3{0, 0, 10};
    // The first rope spans 29 units along x, from -18 to 11 at z = -4. The second has no "to"
    // point.
    r.actors = {{"rope", {}, {{"type", "rope"}, {"from", {-18, 0, -4}}, {"to", {11, 0, -4}}}},
                {"rope", {}, {{"type", "rope"}, {"from", {0, 0, 4}}}}};
    const LogCapture log;
    World world;
    BuildGamePlayScene(world, {r}, {{"Splash", 0, 0}});
    ASSERT_TRUE(GameController::instance);
    Transform& root = GameController::instance->levels[0].LevelPrefab->GetTransform();
    // The suffix is the rope's place in the list, so the incomplete second one would be
    // LaneRope_1.
    const Transform* rope = root.FindChild("LaneRope_0");
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(rope->GetObject().CompareTag(kLaneRopeTag));
    const Transform* a = rope->FindChild("LaneRope_0_end0");
    const Transform* b = rope->FindChild("LaneRope_0_end1");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(glm::length(a->Position() - glm::vec3(-18, 0, -4)), 1e-3f);
    EXPECT_LT(glm::length(b->Position() - glm::vec3(11, 0, -4)), 1e-3f);
    // The end object's own name is not looked at, so the buoy model has to hang below it.
    EXPECT_TRUE(HasMeshNamed(*a, "RopeEndBuoy"));
    EXPECT_TRUE(HasMeshNamed(*rope, "Floats"));
    EXPECT_TRUE(HasMeshNamed(*rope, "Net"));

    const Transform* solid = rope->FindChild("LaneRope_0_solid");
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetObject().Layer(), kLaneRopeLayer);
    // The layer is an index and the mask a set of bits: shifting 1 by the index picks out the bit
    // that must be set.
    EXPECT_NE(kDolphinBlockingMask & (1u << kLaneRopeLayer), 0u) << "the dolphin cannot pass";
    const auto* box = solid->GetObject().GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
    // The two points are exactly 29 apart, so the strict comparison makes the box reach beyond
    // them.
    EXPECT_GT(box->size.x, 29.0f) << "end buoy to end buoy";
    // Half the height either side of the object's position gives the box's bottom and top. With a
    // height of 20 centred at y = 0, for instance, it would run from -10 to 10.
    EXPECT_LT(solid->Position().y - 0.5f * box->size.y, -kPoolDepth) << "down past the floor: no diving under";
    EXPECT_GT(solid->Position().y + 0.5f * box->size.y, 6.0f) << "up past any leap";

    // The incomplete rope must leave no object at all, and the warning must give the name it would
    // have had.
    EXPECT_EQ(root.FindChild("LaneRope_1"), nullptr);
    EXPECT_TRUE(log.Contains(LogChannel::Warning,
                             "GamePlay: lane rope LaneRope_1 needs a \"from\" and a \"to\" [x, y, z] at least 1 m apart; left out"));
}

}  // namespace
}  // namespace dp::game
