#pragma once
// The remote switch record: which ad formats and sources the game uses. Its JSON form is the
// remote value "AdsData": one object whose keys are the field names below, each a boolean.
// Parsing starts from the built-in defaults, so a key the value leaves out takes its default,
// not the previous record's value; other keys are ignored.

#include <string>
#include <string_view>

#include "base/Result.h"
#include "sdk/remoteconfig/RemoteJsonReader.h"

namespace dp::game {

class ServerGameData {
public:
    bool isAdmobEnable = false;           // full-screen requests may fall back to the direct network
    bool IsRewardedInterstitial = false;  // a direct rewarded interstitial serves rewarded requests first
    bool IsAppOpenShow_Back = true;       // app-open ad on return from the background
    bool isAppOpenAdShow = false;         // app-open requests are served at all
    bool isBannerAdShow = false;          // the smart banner request is served
    bool isInterstialAdShow = false;      // interstitial requests are served at all
    bool isPubscaleMenuAdShow = false;    // native-ad placements of the menus and panels
    bool isGadsMeInArenaAdShow = false;   // the level's in-game ad object

    // Reads the record from remote text. Refuses, with a reason, text that is not JSON, too
    // large or too deeply nested for `limits`, not an object, or that gives one of the eight
    // switches a value other than true or false.
    static Result<ServerGameData> Parse(std::string_view text, const sdk::JsonReadLimits& limits = {});

    // Compact JSON with all eight keys in declaration order, e.g. {"isAdmobEnable":false,...}.
    std::string ToJson() const;

    bool operator==(const ServerGameData&) const = default;
};

}  // namespace dp::game
