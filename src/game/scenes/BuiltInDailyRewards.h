#pragma once
// The daily-reward data file (data/dailyrewards/daily_rewards.json) as it was when the game
// was built, so the game runs from any directory.

#include <string_view>

namespace dp::game {

std::string_view BuiltInDailyRewardsJson();

}  // namespace dp::game
