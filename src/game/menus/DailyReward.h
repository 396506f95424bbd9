#pragma once
// One day's prize of the daily-rewards widget, as authored in the daily-reward data:
// what it is ("Coins", or another unit the game knows), how many, and its picture (a
// generated texture name).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace dp::game {

struct DailyReward {
    std::string unit;
    std::int32_t reward = 0;
    std::string sprite;

    // "100 Coins", or the unit alone when there is no amount; the log's form of a prize.
    std::string ToString() const;
};

// The reward list from JSON: {"rewards": [{"unit": "Coins", "reward": 50, "sprite": "IconCoin"}, ...]}.
// Fails with a line naming the offending entry when it is not such a list (no rewards, a
// unit missing, a negative amount).
Result<std::vector<DailyReward>> ParseDailyRewardData(std::string_view json);

}  // namespace dp::game
