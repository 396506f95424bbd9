// Feeds arbitrary bytes to the switch-record parser: it must refuse or accept without
// crashing, a refusal must leave the built-in defaults, and an accepted record must be
// exactly what the document's boolean keys say over those defaults.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/analytics/ServerGameData.h"
#include "sdk/remoteconfig/RemoteJsonReader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::game::ServerGameData;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dp::sdk::JsonReadLimits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxDepth = 16;

    const dp::Result<ServerGameData> parsed = ServerGameData::Parse(text, limits);
    Check(parsed.ok() == parsed.error().empty());  // exactly one of record or reason
    if (!parsed) return 0;

    // Accepted: the text is a JSON object within the limits, and every switch is its key's
    // boolean when present, its built-in default when not.
    const dp::Result<nlohmann::json> json = dp::sdk::ReadRemoteJson(text, limits);
    Check(json.ok() && json->is_object());
    const ServerGameData defaults;
    const ServerGameData& d = *parsed;
    const std::array<std::pair<const char*, std::pair<bool, bool>>, 8> fields{{
        {"isAdmobEnable", {d.isAdmobEnable, defaults.isAdmobEnable}},
        {"IsRewardedInterstitial", {d.IsRewardedInterstitial, defaults.IsRewardedInterstitial}},
        {"IsAppOpenShow_Back", {d.IsAppOpenShow_Back, defaults.IsAppOpenShow_Back}},
        {"isAppOpenAdShow", {d.isAppOpenAdShow, defaults.isAppOpenAdShow}},
        {"isBannerAdShow", {d.isBannerAdShow, defaults.isBannerAdShow}},
        {"isInterstialAdShow", {d.isInterstialAdShow, defaults.isInterstialAdShow}},
        {"isPubscaleMenuAdShow", {d.isPubscaleMenuAdShow, defaults.isPubscaleMenuAdShow}},
        {"isGadsMeInArenaAdShow", {d.isGadsMeInArenaAdShow, defaults.isGadsMeInArenaAdShow}},
    }};
    for (const auto& [key, values] : fields) {
        auto it = json->find(key);
        if (it == json->end()) {
            Check(values.first == values.second);
        } else {
            Check(it->is_boolean() && it->get<bool>() == values.first);
        }
    }

    // What the debug lines print reads back as the same record.
    const dp::Result<ServerGameData> again = ServerGameData::Parse(d.ToJson(), limits);
    Check(again.ok() && *again == d);
    return 0;
}
