/*
 * Tests the parsers that turn level and dolphin JSON into records, on the built-in text and on
 * small documents written here. The built-in levels are checked for being playable as well as
 * readable: a level finished by counting must hold enough things to count. A parser returns either
 * the records or an error, so the tests assert success before they dereference a result. The
 * refusal tests compare the whole error text, which makes its wording part of what is tested.
 */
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
    auto levels = ParseLevelData(BuiltInLevelsJson());
    ASSERT_TRUE(levels) << levels.error();
    // Fatal, since front() below needs a list that is not empty.
    ASSERT_GE(levels->size(), 12u);
    EXPECT_EQ(levels->front().kind, "tutorial");
    EXPECT_EQ(levels->front().taskCount, 1);
    std::set<std::string> kinds;
    for (const auto& l : *levels) {
        kinds.insert(l.kind);
        // Levels completed by what the dolphin touches or kicks must carry enough of it:
        // task objects, coins, hoops and balls (each with a goal to go to); a fish thrower
        // throws for as long as the level lasts.
        int countable = static_cast<int>(l.tasks.size());
        // Set when a fish thrower has something to throw at, which frees the level from the count
        // check below.
        bool endless = false;
        int balls = 0;
        int goals = 0;
        for (const auto& actor : l.actors) {
            // Of the pickups only those tagged Coins add to the count. The other tags allowed
            // below are accepted but give the level no progress, and a missing tag reads as empty
            // text and fails the check.
            if (actor.type == "catch" || (actor.type == "pickup" && actor.extra.value("tag", "") == "Coins")) ++countable;
            // The default is an empty array, so a thrower with no "targets" key is treated like
            // one with an empty list and does not exempt the level.
            if (actor.type == "fish_thrower") endless = !actor.extra.value("targets", nlohmann::json::array()).empty();
            if (actor.type == "pickup") {
                EXPECT_TRUE(std::set<std::string>({"Coins", "Booster", "Heal", "Reward Coins"})
                                .count(actor.extra.value("tag", "")))
                    << l.name << ": pickup tag " << actor.extra.value("tag", "");
            }
            // Goals and pins are added together, so a level with two balls may have one goal and
            // one set of pins.
            balls += actor.type == "ball" ? 1 : 0;
            goals += actor.type == "goal" || actor.type == "pins" ? 1 : 0;
        }
        EXPECT_GE(goals, balls) << l.name;
        // Each ball is worth one task. Two task positions, three "catch" actors and one ball make
        // 6, which is enough for a taskCount of up to 6.
        countable += balls;
        // The tutorial and levels with a destination are not finished by counting objects, so they
        // may hold fewer than their taskCount.
        if (l.kind != "tutorial" && !l.destination && !endless) {
            EXPECT_GE(countable, l.taskCount) << l.name;
        }
    }
    // Kinds outside this list are allowed; the check is only that none of these has dropped out of
    // the built-in levels.
    for (const char* kind : {"eat_fish", "ball_goal", "pins", "dive", "surface", "hoops", "avoid_predators", "race",
                             "coins", "destination"})
        EXPECT_TRUE(kinds.count(kind)) << kind;

    auto dolphins = ParseDolphinData(BuiltInDolphinsJson());
    ASSERT_TRUE(dolphins) << dolphins.error();
    EXPECT_GE(dolphins->size(), 5u);
    // Only the first dolphin has to be free; the price of the others is left open.
    EXPECT_EQ(dolphins->front().price, 0);
}

TEST(LevelData, TheCompiledCopyMatchesTheDataFile) {
    // The comparison is of the whole text, so even a change of spacing in levels.json fails here
    // until the built-in copy is updated to match.
    std::ifstream file(::dp::test::SourceDir() / "data/levels/levels.json");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), BuiltInLevelsJson());
}

TEST(LevelData, BadEntriesAreRejectedNamingTheLevel) {
    // A message gives the level's index and then its name in brackets. An entry without a name has
    // only the index to go by, as in "level 0: missing". The two huge taskCounts are the largest
    // unsigned and the smallest signed 64-bit integers, the ends of what the JSON library stores
    // as an integer, and 1e300 fits a double but not a float.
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
         "level 0 (A): \"tasks\" must be a list of [x, y, z] within 100000 m"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "actors": [{"position": [0,0,0]}]}]})",
         "level 0 (A): every actor needs a \"type\""},
        // Wrong types in optional keys and numbers beyond any sensible (or convertible) value.
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "kind": 7}]})",
         "level 0 (A): \"kind\" must be text"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 18446744073709551615}]})",
         "level 0 (A): \"taskCount\" must be a whole number from 1 to 1000"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": -9223372036854775808}]})",
         "level 0 (A): \"taskCount\" must be a whole number from 1 to 1000"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "playerSpawn": [1e300, 0, 0]}]})",
         "level 0 (A): \"playerSpawn\" must be [x, y, z] within 100000 m"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "destination": [0, "up", 0]}]})",
         "level 0 (A): \"destination\" must be [x, y, z] within 100000 m"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "introView": {"eye": [0, 1, 0]}}]})",
         "level 0 (A): \"introView\" needs an \"eye\" and a different \"lookAt\", each [x, y, z] within 100000 m"},
        {R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 1, "introView": {"eye": [0, 1, 0], "lookAt": [0, 1, 0]}}]})",
         "level 0 (A): \"introView\" needs an \"eye\" and a different \"lookAt\", each [x, y, z] within 100000 m"},
    };
    for (const auto& c : cases) {
        const auto refused = ParseLevelData(c.json);
        EXPECT_FALSE(refused) << c.json;
        EXPECT_EQ(refused.error(), c.error) << c.json;
    }
}

TEST(DolphinData, WrongTypesAndHugeNumbersAreRefusedNamingTheKey) {
    // A name of the wrong type is reported as missing, which is why the last message has no name
    // in brackets. 1e20 is a whole number but beyond 64-bit integers, so it has to be refused by
    // range and not only by being fractional.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"dolphins": [{"name": "A", "price": 0, "colourScheme": "blue"}]})",
         "dolphin 0 (A): \"colourScheme\" must be a whole number from 0 to 1000"},
        {R"({"dolphins": [{"name": "A", "price": 0, "colourScheme": 1e20}]})",
         "dolphin 0 (A): \"colourScheme\" must be a whole number from 0 to 1000"},
        {R"({"dolphins": [{"name": "A", "price": 18446744073709551615}]})",
         "dolphin 0 (A): \"price\" must be a whole number of coins, 0 or more"},
        {R"({"dolphins": [{"name": "A", "price": 2.5}]})", "dolphin 0 (A): \"price\" must be a whole number of coins, 0 or more"},
        {R"({"dolphins": [{"name": 5, "price": 1}]})", "dolphin 0: missing \"name\""},
    };
    for (const auto& c : cases) {
        const auto refused = ParseDolphinData(c.json);
        EXPECT_FALSE(refused) << c.json;
        EXPECT_EQ(refused.error(), c.error) << c.json;
    }
    // Shows that the keys refused above are accepted with good values. The price is near the top
    // of a 32-bit int, whose limit is 2147483647, and has to come through unchanged.
    const auto ok = ParseDolphinData(R"({"dolphins": [{"name": "A", "price": 1000000000, "colourScheme": 3}]})");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ((*ok)[0].price, 1000000000);
    EXPECT_EQ((*ok)[0].colourScheme, 3);
}

// Keys that belong to one type of actor, such as "count" for pins, have to survive in extra for
// the code that builds the actor, beside the position that has a field of its own.
TEST(LevelData, ActorsKeepTheirWholeEntryForTheirBuilders) {
    auto levels = ParseLevelData(
        R"({"levels": [{"name": "A", "taskDescription": "x", "taskCount": 2, "underwater": true,
            "actors": [{"type": "pins", "position": [1, 2, 3], "count": 6}], "destination": [4, 5, 6],
            "introView": {"eye": [0, 2, -3], "lookAt": [0, -1, 8]}}]})");
    ASSERT_TRUE(levels) << levels.error();
    const LevelRecord& l = levels->front();
    EXPECT_TRUE(l.underwater);
    ASSERT_EQ(l.actors.size(), 1u);
    EXPECT_EQ(l.actors[0].position, glm::vec3(1, 2, 3));
    // The fallback 0 differs from the 6 in the text, so a lost key shows up as a failure.
    EXPECT_EQ(l.actors[0].extra.value("count", 0), 6);
    // An empty optional never equals a value, so this also proves that a destination was read.
    EXPECT_EQ(l.destination, glm::vec3(4, 5, 6));
    ASSERT_TRUE(l.introView.has_value());
    EXPECT_EQ(l.introView->eye, glm::vec3(0, 2, -3));
    EXPECT_EQ(l.introView->lookAt, glm::vec3(0, -1, 8));
}

}  // namespace
}  // namespace dp::game
