/*
 * Converts the switch record to and from JSON by walking one table that pairs each key with a
 * pointer to its bool. Parse looks every table key up in the document, while ToJson writes the
 * keys out in table order. A switch left out of the table would be neither read nor written.
 */
#include "game/analytics/ServerGameData.h"

#include <array>

namespace dp::game {
namespace {

struct Field {
    const char* key;
    // Bound to no object, so one entry serves both the record being parsed and the one being
    // written.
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

Result<ServerGameData> ServerGameData::Parse(std::string_view text, const sdk::JsonReadLimits& limits) {
    Result<nlohmann::json> json = sdk::ReadRemoteJson(text, limits);
    if (!json) return Failure{json.error()};
    if (!json->is_object()) return Failure{"document is not a JSON object"};
    // Filled locally, so a refusal midway returns only the error, never a partly set record.
    ServerGameData parsed;
    for (const Field& field : kFields) {
        auto it = json->find(field.key);
        if (it == json->end()) continue;
        // A half-understood record would switch ads on or off by accident; refuse it whole.
        if (!it->is_boolean()) return Failure{std::string("value of \"") + field.key + "\" is not true or false"};
        parsed.*field.member = it->get<bool>();
    }
    return parsed;
}

std::string ServerGameData::ToJson() const {
    std::string out = "{";
    for (const Field& field : kFields) {
        // Before the first key the text is just "{", size 1, so no comma is added; later keys find
        // it longer.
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
