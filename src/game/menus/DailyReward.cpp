/*
 * Turns the authored reward text into a checked list and gives a prize its log form.
 * ParseDailyRewardData checks the outer shape first, then the entries in order, and returns at the
 * first fault, so a caller gets either the whole list or one message, never a partial list.
 */
#include "game/menus/DailyReward.h"

#include <nlohmann/json.hpp>

namespace dp::game {

std::string DailyReward::ToString() const {
    return reward >= 1 ? std::to_string(reward) + " " + unit : unit;
}

Result<std::vector<DailyReward>> ParseDailyRewardData(std::string_view json) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        return Failure{"not valid JSON"};
    }
    if (!root.is_object() || !root.contains("rewards") || !root["rewards"].is_array() || root["rewards"].empty()) {
        return Failure{"\"rewards\" must be a list of at least one reward"};
    }
    std::vector<DailyReward> rewards;
    for (std::size_t i = 0; i < root["rewards"].size(); ++i) {
        const nlohmann::json& entry = root["rewards"][i];
        // Messages count from 1, like the days: entry 0 is reported as "reward 1".
        const std::string where = "reward " + std::to_string(i + 1);
        if (!entry.is_object() || !entry.contains("unit") || !entry["unit"].is_string() ||
            entry["unit"].get<std::string>().empty()) {
            return Failure{where + ": \"unit\" must be a non-empty text"};
        }
        DailyReward reward;
        reward.unit = entry["unit"].get<std::string>();
        if (entry.contains("reward")) {
            const nlohmann::json& amount = entry["reward"];
            // The value is tested as 64 bits before it is narrowed, so 4294967297 is refused
            // rather than wrapping to 1.
            if (!amount.is_number_integer() || amount.get<std::int64_t>() < 0 || amount.get<std::int64_t>() > 1000000) {
                return Failure{where + ": \"reward\" must be a whole number from 0 to 1000000"};
            }
            reward.reward = amount.get<std::int32_t>();
        }
        if (entry.contains("sprite")) {
            if (!entry["sprite"].is_string()) {
                return Failure{where + ": \"sprite\" must be a texture name"};
            }
            reward.sprite = entry["sprite"].get<std::string>();
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

}  // namespace dp::game
