/*
 * Converts the switch record to JSON text and back through one table that ties each key to its
 * member. Parse fills a separate record and hands it over only when every key has passed, so a
 * refusal leaves the defaults in the result beside the reason. ToJson walks the same table, so the
 * two directions cannot drift apart.
 */
#include "game/analytics/ServerGameData.h"

#include <array>

namespace dp::game {
namespace {

struct Field {
    const char* key;
    // Applied to a record with .* this selects the switch, so a new switch is read and written
    // once it has a row here and the array size is raised.
    bool ServerGameData::*member;
};

// The wire order of the keys; the debug lines and the parser both go by it.
constexpr std::array<Field, 8> kFields{{
    {"isAdmobEnable", &ServerGameData::isAdmobEnable},
    {"IsRewardedInterstitial", &ServerGameData::IsRewardedInterstitial},
    {"IsAppOpenShow_Back", &ServerGameData::IsAppOpenShow_Back},
    {"isAppOpenAdShow", &ServerGameData::isAppOpenAdShow},
    {"isBannerAdShow", &ServerGameData::isBannerAdShow},
    {"isInterstialAdShow", &ServerGameData::isInterstialAdShow},
    {"isPubscaleMenuAdShow", &ServerGameData::isPubscaleMenuAdShow},
    {"isGadsMeInArenaAdShow", &ServerGameData::isGadsMeInArenaAdShow},
}};

}  // namespace

ServerGameDataParse ServerGameData::Parse(std::string_view text, const sdk::JsonReadLimits& limits) {
    ServerGameDataParse result;
    sdk::JsonReadResult json = sdk::ReadRemoteJson(text, limits);
    if (!json.ok) {
        result.error = std::move(json.error);
        return result;
    }
    if (!json.value.is_object()) {
        result.error = "document is not a JSON object";
        return result;
    }
    ServerGameData parsed;
    for (const Field& field : kFields) {
        auto it = json.value.find(field.key);
        if (it == json.value.end()) continue;
        // A half-understood record would switch ads on or off by accident; refuse it whole.
        if (!it->is_boolean()) {
            result.error = std::string("value of \"") + field.key + "\" is not true or false";
            return result;
        }
        parsed.*field.member = it->get<bool>();
    }
    result.ok = true;
    result.data = parsed;
    return result;
}

std::string ServerGameData::ToJson() const {
    std::string out = "{";
    for (const Field& field : kFields) {
        // After the opening brace alone the length is 1, so a comma goes before each entry except
        // the first.
        if (out.size() > 1) out += ',';
        out += '"';
        out += field.key;
        out += "\":";
        out += this->*field.member ? "true" : "false";
    }
    out += '}';
    return out;
}

}  // namespace dp::game
