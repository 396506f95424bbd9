/*
 * Turns the authored reward list into DailyReward values, all or nothing: the first bad entry
 * writes its reason to error, drops what was read so far and returns nothing. The error pointer is
 * written without a null test, so callers have to pass a real string.
 */
#include "game/menus/DailyReward.h"

#include <nlohmann/json.hpp>

namespace dp::game {

std::string DailyReward::ToString() const {
    return reward >= 1 ? std::to_string(reward) + " " + unit : unit;
}

std::optional<std::vector<DailyReward>> ParseDailyRewardData(std::string_view json, std::string* error) {
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        *error = "not valid JSON";
        return std::nullopt;
    }
    // The order of these tests matters: root is const, and [] with a missing key is undefined on a
    // const object, so contains has to come first.
    if (!root.is_object() || !root.contains("rewards") || !root["rewards"].is_array() || root["rewards"].empty()) {
        *error = "\"rewards\" must be a list of at least one reward";
        return std::nullopt;
    }
    std::vector<DailyReward> rewards;
    for (std::size_t i = 0; i < root["rewards"].size(); ++i) {
        const nlohmann::json& entry = root["rewards"][i];
        const std::string where = "reward " + std::to_string(i + 1);
        if (!entry.is_object() || !entry.contains("unit") || !entry["unit"].is_string() ||
            entry["unit"].get<std::string>().empty()) {
            *error = where + ": \"unit\" must be a non-empty text";
            return std::nullopt;
        }
        DailyReward reward;
        reward.unit = entry["unit"].get<std::string>();
        // A missing amount stays 0, which ToString prints as the unit alone.
        if (entry.contains("reward")) {
            const nlohmann::json& amount = entry["reward"];
            // The range is tested in 64 bits before narrowing to 32, so 4294967297 is refused
            // instead of being read as 1. A fraction such as 1.5 already fails the integer test.
            if (!amount.is_number_integer() || amount.get<std::int64_t>() < 0 || amount.get<std::int64_t>() > 1000000) {
                *error = where + ": \"reward\" must be a whole number from 0 to 1000000";
                return std::nullopt;
            }
            reward.reward = amount.get<std::int32_t>();
        }
        if (entry.contains("sprite")) {
            if (!entry["sprite"].is_string()) {
                *error = where + ": \"sprite\" must be a texture name";
                return std::nullopt;
            }
            reward.sprite = entry["sprite"].get<std::string>();
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

}  // namespace dp::game
