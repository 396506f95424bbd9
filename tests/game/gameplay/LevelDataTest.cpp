#include "game/scenes/LevelData.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include "support/SourceDir.h"

namespace dp::game {
namespace {

TEST(LevelData, TheShippedLevelsCoverEveryTaskKindWithTheTutorialFirst) {
    std::string error;
    auto levels = ParseLevelData(BuiltInLevelsJson(), &error);
    ASSERT_TRUE(levels) << error;
    ASSERT_GE(levels->size(), 12u);
    EXPECT_EQ(levels->front().kind, "tutorial");
    EXPECT_EQ(levels->front().taskCount, 1);
    std::set<std::string> kinds;
    for (const auto& l : *levels) {
        kinds.insert(l.kind);
        // Levels completed by plain task objects must carry enough of them.
        if (l.kind != "tutorial" && !l.destination) {
            EXPECT_GE(static_cast<int>(l.tasks.size()), l.taskCount) << l.name;
        }
    }
    for (const char* kind : {"eat_fish", "ball_goal", "pins", "dive", "surface", "hoops", "avoid_predators", "race",
                             "coins", "destination"})
        EXPECT_TRUE(kinds.count(kind)) << kind;

    auto dolphins = ParseDolphinData(BuiltInDolphinsJson(), &error);
    ASSERT_TRUE(dolphins) << error;
    EXPECT_GE(dolphins->size(), 5u);
    EXPECT_EQ(dolphins->front().price, 0);
}

TEST(LevelData, TheCompiledCopyMatchesTheDataFile) {
    std::ifstream file(::dp::test::SourceDir() / "data/levels/levels.json");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), BuiltInLevelsJson());
}

TEST(LevelData, BadEntriesAreRejectedNamingTheLevel) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"not json", "not valid JSON"},
        {R"({"levels": []})", "the \"levels\" list is empty"},
        {R"({"stages": []})", "expected an object with a \"levels\" list"},
        {R"({"levels": [{"taskDescription": "x", "taskCount": 1}]})", "level 0: missing \"name\""},
        {R"({"levels": [{"name": "A", "taskCount": 1}]})", "level 0 (A): missing \"taskDescription\""},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 0}]})",
         "level 0 (A): \"taskCount\" must be a whole number from 1 to 1000"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1.5}]})",
         "level 0 (A): \"taskCount\" must be a whole number from 1 to 1000"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "tasks": [[1, 2]]}]})",
         "level 0 (A): \"tasks\" must be a list of [x, y, z]"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "actors": [{"position": [0,0,0]}]}]})",
         "level 0 (A): every actor needs a \"type\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLevelData(c.json, &error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(LevelData, ActorsKeepTheirWholeEntryForTheirBuilders) {
    std::string error;
    auto levels = ParseLevelData(
        R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 2, "underwater": true,
            "actors": [{"type": "pins", "position": [1, 2, 3], "count": 6}], "destination": [4, 5, 6]}]})",
        &error);
    ASSERT_TRUE(levels) << error;
    const LevelRecord& l = levels->front();
    EXPECT_TRUE(l.underwater);
    ASSERT_EQ(l.actors.size(), 1u);
    EXPECT_EQ(l.actors[0].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(l.actors[0].extra.value("count", 0), 6);
    EXPECT_EQ(l.destination, glm::vec3(4, 5, 6));
}

}  // namespace
}  // namespace dp::game
