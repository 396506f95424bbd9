/*
 * Lets the game play itself and reports how that went. InstallAutoplay registers the bot with a
 * callback that prints a line and samples memory as each level ends; ReportAutoplay later joins
 * the bot's results with those samples in one JSON line. The two share an AutoplayRecord kept as a
 * world service, so both need the same world.
 */
#include "app/Autoplay.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "game/bot/AutoplayBot.h"

namespace dp::app {

namespace {

// What the run remembers for its summary beyond the bot's own results.
struct AutoplayRecord {
    std::optional<ProcessMemory> firstLevel;
    std::optional<ProcessMemory> firstRound;
    std::vector<long> levelEndRssKb;   // each ended level's, in the order they ended
};

nlohmann::json MemoryJson(const std::optional<ProcessMemory>& memory) {
    // An absent sample becomes a JSON null.
    if (!memory) return nullptr;
    return {{"vm_rss_kb", memory->vmRssKb}, {"vm_hwm_kb", memory->vmHwmKb}};
}

}  // namespace

// Fields start at -1 and are written only when their line is found, so a file that cannot be
// opened leaves both at -1.
ProcessMemory ReadProcessMemory() {
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        auto value = [&line](const char* key, long& out) {
            // The colon makes the whole key match. strtol then skips the blanks and stops at the
            // unit, so "VmRSS:   5120 kB" gives 5120.
            const std::string prefix = std::string(key) + ":";
            if (line.rfind(prefix, 0) == 0) out = std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        };
        value("VmRSS", memory.vmRssKb);
        value("VmHWM", memory.vmHwmKb);
    }
    return memory;
}

void InstallAutoplay(World& world, const Options& options) {
    // Held by both the world and the callback, so the callback's record cannot go away before it.
    auto record = std::make_shared<AutoplayRecord>();
    world.Provide<AutoplayRecord>(record);
    game::AutoplayOptions bot;
    bot.levelLimit = options.autoplayLevels;
    bot.onLevelEnded = [record](const game::AutoplayLevelResult& result) {
        std::printf("autoplay: level %d %s, try %d, %.2f s, %lld frames, %.2f s of play\n", result.levelNumber,
                    result.won ? "won" : "lost", result.attempt, result.gameSeconds,
                    static_cast<long long>(result.frames), result.playSeconds);
        // Flushed so that each line shows at once even when stdout is a pipe or a file.
        std::fflush(stdout);
        const ProcessMemory memory = ReadProcessMemory();
        record->levelEndRssKb.push_back(memory.vmRssKb);
        // Only the first sample is kept here and below; later levels and rounds add to
        // levelEndRssKb alone.
        if (!record->firstLevel) record->firstLevel = memory;
        if (result.lastLevel && !record->firstRound) record->firstRound = memory;
    };
    world.AddSystem<game::AutoplayBot>(std::move(bot));
}

void ReportAutoplay(const World& world) {
    const auto* bot = world.GetSystem<game::AutoplayBot>();
    if (bot == nullptr) return;
    const AutoplayRecord* record = world.Service<AutoplayRecord>();
    int won = 0, lost = 0, firstTry = 0;
    double seconds = 0.0;
    for (const game::AutoplayLevelResult& result : bot->Results()) {
        (result.won ? won : lost) += 1;
        if (result.won && result.attempt == 1) ++firstTry;
        // Lost levels count in the mean too: a win of 20 s and a loss of 10 s give 15. With no
        // level ended the mean is set to 0.0, which avoids dividing by zero.
        seconds += result.gameSeconds;
    }
    const auto ended = bot->Results().size();
    nlohmann::json summary = {
        {"levels_won", won},
        {"levels_lost", lost},
        {"won_first_try", firstTry},
        {"mean_level_seconds", ended > 0 ? seconds / static_cast<double>(ended) : 0.0},
        {"frames", bot->Frames()},
        {"first_level", MemoryJson(record != nullptr ? record->firstLevel : std::nullopt)},
        {"first_round", MemoryJson(record != nullptr ? record->firstRound : std::nullopt)},
        {"end", MemoryJson(ReadProcessMemory())},
        {"level_end_rss_kb", record != nullptr ? record->levelEndRssKb : std::vector<long>{}},
    };
    std::printf("%s\n", nlohmann::json{{"autoplay", summary}}.dump().c_str());
    std::fflush(stdout);
}

}  // namespace dp::app
