// Whole runs of the executable with --autoplay: the bot starts at the loading screen and
// plays every level from a fresh data folder, paid what each win pays; the same flags give
// the same run; a level it cannot win is retried and every outcome counts toward the bound.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppProcess.h"
#include "engine/storage/KeyValueStore.h"
#include "game/scenes/LevelData.h"

namespace {

using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

// What a level's completion pays (the controller's completion coins; no doubling ad).
constexpr int kCoinsPerWin = 50;
// A run that stalls ends here instead of hanging the suite.
const std::string kBound = " --seconds 3000";

struct Outcome {
    int level = 0;
    bool won = false;
    int attempt = 0;
    double seconds = 0.0;      // from the level's loading to its menu
    double playSeconds = 0.0;  // from the end of the intro to the completion's start
};

std::vector<Outcome> Outcomes(const std::string& out) {
    static const std::regex line(
        R"(autoplay: level (\d+) (won|lost), try (\d+), ([0-9.]+) s, \d+ frames, ([0-9.]+) s of play)");
    std::vector<Outcome> outcomes;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        outcomes.push_back({std::stoi((*it)[1]), (*it)[2] == "won", std::stoi((*it)[3]), std::stod((*it)[4]),
                            std::stod((*it)[5])});
    return outcomes;
}

// A player who plays well gets at least this much play out of every level.
constexpr double kMinimumPlaySeconds = 10.0;

nlohmann::json Summary(const std::string& out) {
    const auto at = out.find("{\"autoplay\":");
    if (at == std::string::npos) return nullptr;
    return nlohmann::json::parse(out.substr(at, out.find('\n', at) - at))["autoplay"];
}

int LevelCount() {
    const auto levels = dp::game::ParseLevelData(dp::game::BuiltInLevelsJson());
    return levels ? static_cast<int>(levels->size()) : 0;
}

TEST(AutoplayRun, WinsEveryLevelInOrderFromAFreshDataFolderAndIsPaidForEachWin) {
    const int levels = LevelCount();
    ASSERT_GT(levels, 0);
    TempDir dir("autoplay-all");
    const auto data = dir.path / "data";
    const auto run = RunDolphinPark("--headless --autoplay --autoplay-levels " + std::to_string(levels) + kBound +
                                        " --data-dir " + data.string(),
                                    dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto outcomes = Outcomes(run.out);
    ASSERT_EQ(static_cast<int>(outcomes.size()), levels) << run.out;
    for (int i = 0; i < levels; ++i) {
        const Outcome& outcome = outcomes[static_cast<std::size_t>(i)];
        EXPECT_EQ(outcome.level, i + 1) << run.out;
        EXPECT_TRUE(outcome.won) << "level " << i + 1 << "\n" << run.out;
        EXPECT_EQ(outcome.attempt, 1) << "level " << i + 1;
        // The play lies between the five-second intro and the completion: 4 s of fireworks
        // (none where a level ends at its destination), then 4 s of celebration.
        const double around = outcome.seconds - outcome.playSeconds;
        EXPECT_GT(around, 5.0 + 4.0 - 0.2) << "level " << i + 1;
        EXPECT_LT(around, 5.0 + 8.0 + 0.5) << "level " << i + 1;
        EXPECT_GE(outcome.playSeconds, kMinimumPlaySeconds) << "level " << i + 1 << " is over too soon";
    }
    const nlohmann::json summary = Summary(run.out);
    ASSERT_TRUE(summary.is_object()) << run.out;
    EXPECT_EQ(summary["levels_won"], levels);
    EXPECT_EQ(summary["levels_lost"], 0);
    EXPECT_EQ(summary["won_first_try"], levels);
    EXPECT_GT(summary["mean_level_seconds"].get<double>(), 5.0) << "each level has a five-second intro";
    EXPECT_TRUE(summary["first_round"].is_object()) << "the last level won ends the round";
    EXPECT_GT(summary["end"]["vm_rss_kb"].get<long>(), 0);
    // Taken when level 1 ended: its peak is at most the end's.
    ASSERT_TRUE(summary["first_level"].is_object()) << run.out;
    EXPECT_GT(summary["first_level"]["vm_rss_kb"].get<long>(), 0);
    EXPECT_LE(summary["first_level"]["vm_hwm_kb"].get<long>(), summary["end"]["vm_hwm_kb"].get<long>());
    // One figure per level ended, the first the same reading as first_level's.
    const nlohmann::json& ends = summary["level_end_rss_kb"];
    ASSERT_EQ(static_cast<int>(ends.size()), levels) << run.out;
    EXPECT_EQ(ends[0], summary["first_level"]["vm_rss_kb"]);
    for (const nlohmann::json& rss : ends) EXPECT_GT(rss.get<long>(), 0);

    auto storeOpened = dp::KeyValueStore::Open(data);
    ASSERT_TRUE(storeOpened) << storeOpened.error();
    auto store = std::move(*storeOpened);
    EXPECT_EQ(store->GetInt("UnlockedLevels", 0), levels);
    EXPECT_EQ(store->GetInt("Total Coins", 0), levels * kCoinsPerWin);
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), levels - 1);
}

TEST(AutoplayRun, TheSameFlagsGiveTheSameRunToTheFrame) {
    TempDir dir("autoplay-repeat");
    std::vector<std::string> dumps, outs;
    for (int i = 0; i < 2; ++i) {
        const auto dump = dir.path / ("dump" + std::to_string(i) + ".json");
        const auto run = RunDolphinPark("--headless --fixed-dt 0.05 --autoplay --autoplay-levels 3" + kBound + " --data-dir " +
                                            (dir.path / ("data" + std::to_string(i))).string() + " --dump-state " +
                                            dump.string(),
                                        dir.path);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(Outcomes(run.out).size(), 3u) << run.out;
        dumps.push_back(ReadText(dump));
        // The summary's memory figures are the process's own; the rest must repeat.
        outs.push_back(run.out.substr(0, run.out.find("{\"autoplay\":")));
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(outs[0], outs[1]);
}

TEST(AutoplayRun, ALevelItCannotWinIsRetriedAndEveryOutcomeCounts) {
    // Without any advert the fish level's first bite never happens: the bot loses it, and
    // RETRY (under the "no ads" notice the last EAT left up) starts it again.
    TempDir dir("autoplay-nofill");
    const auto data = dir.path / "data";
    const auto run = RunDolphinPark("--headless --fixed-dt 0.02 --ads nofill --autoplay --autoplay-levels 3" + kBound +
                                        " --data-dir " + data.string(),
                                    dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto outcomes = Outcomes(run.out);
    ASSERT_EQ(outcomes.size(), 3u) << run.out;
    EXPECT_TRUE(outcomes[0].level == 1 && outcomes[0].won);
    EXPECT_TRUE(outcomes[1].level == 2 && !outcomes[1].won && outcomes[1].attempt == 1);
    EXPECT_TRUE(outcomes[2].level == 2 && !outcomes[2].won && outcomes[2].attempt == 2);
    const nlohmann::json summary = Summary(run.out);
    ASSERT_TRUE(summary.is_object()) << run.out;
    EXPECT_EQ(summary["levels_won"], 1);
    EXPECT_EQ(summary["levels_lost"], 2);
    EXPECT_TRUE(summary["first_round"].is_null());
    EXPECT_TRUE(summary["first_level"].is_object()) << "a lost level ends too";

    auto storeOpened = dp::KeyValueStore::Open(data);
    ASSERT_TRUE(storeOpened) << storeOpened.error();
    auto store = std::move(*storeOpened);
    EXPECT_EQ(store->GetInt("UnlockedLevels", 0), 1);
    EXPECT_EQ(store->GetInt("Total Coins", 0), kCoinsPerWin);
}

}  // namespace
