#include "sdk/remoteconfig/RemoteJsonReader.h"

#include <gtest/gtest.h>

namespace dp::sdk {
namespace {

struct ValuesCase {
    const char* label;
    std::string text;
    bool ok;
    const char* errorPart;  // a piece of the error text when refused
};

TEST(RemoteJsonReader, ReadsOnlyObjectsOfTextValues) {
    const std::vector<ValuesCase> cases = {
        {"object of strings", R"({"AdsData":"{\"isAdmobEnable\":true}","Other":""})", true, ""},
        {"empty object", "{}", true, ""},
        {"not json", "<html>502 Bad Gateway</html>", false, "not valid JSON"},
        {"truncated", R"({"AdsData":"{)", false, "not valid JSON"},
        {"empty text", "", false, "not valid JSON"},
        {"array", R"(["AdsData"])", false, "not a JSON object"},
        {"plain string", R"("AdsData")", false, "not a JSON object"},
        {"bool value", R"({"AdsData":true})", false, "\"AdsData\" is not a string"},
        {"object value", R"({"AdsData":{"isAdmobEnable":true}})", false, "is not a string"},
        {"null value", R"({"a":"x","b":null})", false, "\"b\" is not a string"},
        {"invalid utf-8", std::string("{\"a\":\"\xff\xfe\"}"), false, "not valid JSON"},
        {"trailing garbage", R"({"a":"x"} {"b":"y"})", false, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Result<std::map<std::string, std::string>> result = ReadRemoteValues(c.text);
        EXPECT_EQ(result.ok(), c.ok) << result.error();
        if (c.ok) continue;
        EXPECT_NE(result.error().find(c.errorPart), std::string::npos) << result.error();
    }
}

TEST(RemoteJsonReader, KeepsValueTextExactly) {
    const std::string inner = R"({"isInterstialAdShow":true,"x":"\u00e9"})";
    nlohmann::json doc = {{"AdsData", inner}};
    Result<std::map<std::string, std::string>> result = ReadRemoteValues(doc.dump());
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->at("AdsData"), inner);
}

TEST(RemoteJsonReader, SizeCapIsInclusive) {
    JsonReadLimits limits;
    limits.maxBytes = 12;
    EXPECT_TRUE(ReadRemoteJson(R"({"a":"1234"})", limits).ok());  // exactly 12 bytes
    Result<nlohmann::json> over = ReadRemoteJson(R"({"a":"12345"})", limits);
    EXPECT_FALSE(over.ok());
    EXPECT_NE(over.error().find("more than the limit"), std::string::npos);
}

TEST(RemoteJsonReader, DepthCapCountsBracketsOutsideStringsOnly) {
    JsonReadLimits limits;
    limits.maxDepth = 3;
    EXPECT_TRUE(ReadRemoteJson("[[[1]]]", limits).ok());
    EXPECT_FALSE(ReadRemoteJson("[[[[1]]]]", limits).ok());
    EXPECT_FALSE(ReadRemoteJson(R"({"a":{"b":{"c":{}}}})", limits).ok());
    // Brackets and escaped quotes inside strings are text, not nesting.
    EXPECT_TRUE(ReadRemoteJson(R"({"a":"[[[[{{{{\"[[[["})", limits).ok());
    // A hostile document far deeper than any stack is refused, not parsed.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    Result<nlohmann::json> result = ReadRemoteJson(deep);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("deeper"), std::string::npos);
}

}  // namespace
}  // namespace dp::sdk
