/*
 * Checks the JSON form of a record of eight switches in both directions: the exact text written,
 * the record read back, and the reason given when text is refused. Expected records start from a
 * default-built one, in which IsAppOpenShow_Back is true and the other seven are false. Parse
 * returns a Result that holds either a record or an error text, and its value may be read only on
 * success.
 */
#include "game/analytics/ServerGameData.h"

#include <string>

#include <gtest/gtest.h>

namespace dp::game {
namespace {

ServerGameData AllTrue() {
    ServerGameData d;
    d.isAdmobEnable = d.IsRewardedInterstitial = d.IsAppOpenShow_Back = d.isAppOpenAdShow = true;
    d.isBannerAdShow = d.isInterstialAdShow = d.isPubscaleMenuAdShow = d.isGadsMeInArenaAdShow = true;
    return d;
}

TEST(ServerGameDataJson, WritesAllEightKeysInWireOrderWithoutSpaces) {
    // The text is compared as a whole, so key order and the absence of spaces are part of the
    // contract.
    EXPECT_EQ(ServerGameData{}.ToJson(),
              R"({"isAdmobEnable":false,"IsRewardedInterstitial":false,"IsAppOpenShow_Back":true,)"
              R"("isAppOpenAdShow":false,"isBannerAdShow":false,"isInterstialAdShow":false,)"
              R"("isPubscaleMenuAdShow":false,"isGadsMeInArenaAdShow":false})");
    ServerGameData mixed;
    mixed.isAdmobEnable = true;
    mixed.IsAppOpenShow_Back = false;
    mixed.isGadsMeInArenaAdShow = true;
    EXPECT_EQ(mixed.ToJson(),
              R"({"isAdmobEnable":true,"IsRewardedInterstitial":false,"IsAppOpenShow_Back":false,)"
              R"("isAppOpenAdShow":false,"isBannerAdShow":false,"isInterstialAdShow":false,)"
              R"("isPubscaleMenuAdShow":false,"isGadsMeInArenaAdShow":true})");
}

TEST(ServerGameDataJson, EveryFieldRoundTripsThroughItsOwnKey) {
    // One switch on at a time catches two fields written under one key or read from another.
    for (int i = 0; i < 8; ++i) {
        ServerGameData d;
        // This switch is on by default; without clearing it, seven of the eight rounds would have
        // two switches on and could hide a mix-up.
        d.IsAppOpenShow_Back = false;
        // The pointers refer to this round's record, so the array is rebuilt each time. A new
        // switch needs an entry here and a higher loop bound.
        bool* fields[] = {&d.isAdmobEnable,      &d.IsRewardedInterstitial, &d.IsAppOpenShow_Back,
                          &d.isAppOpenAdShow,    &d.isBannerAdShow,         &d.isInterstialAdShow,
                          &d.isPubscaleMenuAdShow, &d.isGadsMeInArenaAdShow};
        *fields[i] = true;
        Result<ServerGameData> parsed = ServerGameData::Parse(d.ToJson());
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(*parsed, d) << "field " << i;
    }
    EXPECT_EQ(*ServerGameData::Parse(AllTrue().ToJson()), AllTrue());
}

TEST(ServerGameDataParse, StartsFromBuiltInDefaultsAndIgnoresOtherKeys) {
    struct Case {
        const char* name;
        std::string text;
        ServerGameData expected;
    };
    ServerGameData onlyInterstitial;
    onlyInterstitial.isInterstialAdShow = true;  // IsAppOpenShow_Back keeps its default, true
    ServerGameData appOpenBackOff;
    appOpenBackOff.IsAppOpenShow_Back = false;
    // A key in the wrong case counts as unknown, so it is skipped without an error and the
    // defaults remain.
    const Case cases[] = {
        {"empty object", "{}", ServerGameData{}},
        {"only the interstitial switch", R"({"isInterstialAdShow":true})", onlyInterstitial},
        {"unknown keys of any type", R"({"isInterstialAdShow":true,"extra":[1,{"a":null}],"n":3})", onlyInterstitial},
        {"keys are case-sensitive", R"({"isinterstialadshow":true,"ISADMOBENABLE":true})", ServerGameData{}},
        {"a default turned off", R"({"IsAppOpenShow_Back":false})", appOpenBackOff},
        {"whitespace around", " \n{ \"isInterstialAdShow\" : true }\t", onlyInterstitial},
    };
    for (const Case& c : cases) {
        Result<ServerGameData> parsed = ServerGameData::Parse(c.text);
        // Stops before the dereference below, which needs a successful result.
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.expected) << c.name;
    }
}

TEST(ServerGameDataParse, RefusesWhatIsNotARecordAndSaysWhy) {
    struct Case {
        const char* name;
        std::string text;
        std::string reasonPart;
    };
    // Switches are not converted: "true", 1 and null are all refused, and the reason names the
    // key. The last two texts are well-formed JSON, so only the limits on size and depth can
    // explain their reasons; the 5000 nested arrays must be reported as too deep, not as a
    // non-object.
    const Case cases[] = {
        {"not JSON", "isInterstialAdShow=true", "not valid JSON"},
        {"truncated", R"({"isInterstialAdShow":tr)", "not valid JSON"},
        {"an array", R"([{"isInterstialAdShow":true}])", "not a JSON object"},
        {"a string", R"("{}")", "not a JSON object"},
        {"null", "null", "not a JSON object"},
        {"switch as text", R"({"isInterstialAdShow":"true"})", "isInterstialAdShow"},
        {"switch as number", R"({"isBannerAdShow":1})", "isBannerAdShow"},
        {"switch as null", R"({"isAdmobEnable":null})", "isAdmobEnable"},
        {"many megabytes", "{\"pad\":\"" + std::string(3 * 1024 * 1024, 'x') + "\"}", "bytes"},
        {"thousands deep", std::string(5000, '[') + std::string(5000, ']'), "deeper"},
    };
    for (const Case& c : cases) {
        Result<ServerGameData> parsed = ServerGameData::Parse(c.text);
        EXPECT_FALSE(parsed.ok()) << c.name;
        // Only a fragment is looked for, so the rest of the message can be reworded freely.
        EXPECT_NE(parsed.error().find(c.reasonPart), std::string::npos) << c.name << ": " << parsed.error();
    }
}

}  // namespace
}  // namespace dp::game
