// The shipped ad data files, and how bad data is refused.

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "sdk/ads/AdProfile.h"
#include "sdk/ads/AdUnitSettings.h"
#include "sdk/ads/AdTestSupport.h"
#include "sdk/ads/ReadDataFile.h"
#include "support/TempDir.h"

namespace dp::sdk {
namespace {

using test::FixtureProfileJson;

// Checks how ad profiles and ad unit settings are read from JSON: the files under data/ads must
// load, and malformed input must come back as a failed result whose error text points at the
// fault. Profile rules are tested by spoiling a fresh copy of the shared fixture for each case and
// parsing its dumped text, while the settings rules use inline JSON. The error text is under test
// as well: it has to name the entry, and the checks also cover staying on one line and leaving out
// the SDK key.
TEST(AdData, ShippedProfilesAndSettingsLoad) {
    const auto adsDir = test::SourceDir() / "data" / "ads";
    // With an empty source folder adsDir would be the relative path data/ads, so the test stops
    // here rather than read whatever lies under the working directory.
    ASSERT_FALSE(test::SourceDir().empty()) << "DP_SOURCE_DIR is not set";
    for (const char* name : {"normal", "nofill", "alwaysfill", "flaky"}) {
        const auto profile = AdProfile::LoadNamed(adsDir, name);
        ASSERT_TRUE(profile.ok()) << profile.error();
        EXPECT_EQ(profile.value().name, name);
    }
    // value() is taken unchecked because the loop above has already stopped the test if either
    // file fails to load.
    EXPECT_EQ(AdProfile::LoadNamed(adsDir, "nofill").value().FillFor(AdFormat::Rewarded, "any"), 0.0);
    EXPECT_EQ(AdProfile::LoadNamed(adsDir, "alwaysfill").value().FillFor(AdFormat::Banner, "any"), 1.0);

    const auto settings = AdUnitSettings::LoadFile(adsDir / "ad_units.json");
    ASSERT_TRUE(settings.ok()) << settings.error();
    EXPECT_FALSE(settings.value().mediation.sdkKey.empty());
    EXPECT_GE(settings.value().direct.interstitial.size(), 2u);  // enough to exercise walking the list
}

TEST(AdData, ProfileNamesCannotLeaveTheFolder) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"normal", true}, {"flaky-2", true}, {"my_profile", true}, {"", false},
        {"../secrets", false}, {"a/b", false}, {"/etc/passwd", false}, {"normal.json", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidProfileName(c.name), c.valid) << c.name;
    }
    // The error must mention "plain name", so a file-not-found message for a path outside the
    // folder would not pass: the name has to be refused for its form.
    const auto refused = AdProfile::LoadNamed(std::filesystem::temp_directory_path(), "../x");
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("plain name"), std::string::npos);
}

TEST(AdData, BadProfilesAreRefusedNamingTheEntry) {
    const struct {
        const char* what;
        // Edits the fixture in place. operator[] on a JSON object inserts a missing key, which is
        // how the "video" and "banner" cases add entries the fixture does not have.
        std::function<void(nlohmann::json&)> spoil;
        const char* expectedInError;
    } cases[] = {
        {"missing format", [](nlohmann::json& j) { j["fill"].erase("mrec"); }, "fill"},
        {"unknown format", [](nlohmann::json& j) { j["fill"]["video"] = 0.5; }, "fill.video"},
        {"fill above one", [](nlohmann::json& j) { j["fill"]["banner"] = 1.5; }, "fill.banner"},
        {"latency reversed", [](nlohmann::json& j) { j["latency_ms"] = {{"min", 10}, {"max", 5}}; }, "latency_ms"},
        {"no errors to report", [](nlohmann::json& j) { j["load_errors"] = nlohmann::json::array(); }, "load_errors"},
        {"no networks", [](nlohmann::json& j) { j.erase("networks"); }, "networks"},
        {"banner countdown", [](nlohmann::json& j) { j["full_screen"]["banner"] = {{"countdown_seconds", 1}, {"close_after_seconds", 1}}; }, "full_screen.banner"},
        {"override fill", [](nlohmann::json& j) { j["ad_unit_overrides"]["broken-id"]["fill"] = -1; }, "ad_unit_overrides"},
        {"name not text", [](nlohmann::json& j) { j["name"] = 12; }, "fixture: name"},
        {"latency beyond any duration", [](nlohmann::json& j) { j["latency_ms"]["max"] = 1e300; }, "latency_ms.max"},
        {"countdown beyond any duration", [](nlohmann::json& j) { j["full_screen"]["interstitial"]["countdown_seconds"] = 1e300; }, "countdown_seconds"},
        {"error code beyond an int", [](nlohmann::json& j) { j["load_errors"][0]["code"] = 1ll << 40; }, "load_errors[0].code"},
        {"key with a line break", [](nlohmann::json& j) { j["full_screen"]["inter\nstitial"] = j["full_screen"]["interstitial"]; }, "full_screen.inter\\nstitial"},
    };
    for (const auto& c : cases) {
        nlohmann::json json = FixtureProfileJson();
        c.spoil(json);
        const auto result = AdProfile::Parse(json.dump(), "fixture");
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_NE(result.error().find(c.expectedInError), std::string::npos) << c.what << ": " << result.error();
        // The key with a line break puts this to the test: its newline must show up as a backslash
        // and an n, or the message would spread over two lines.
        EXPECT_EQ(result.error().find('\n'), std::string::npos) << c.what << ": one line";
    }
    EXPECT_FALSE(AdProfile::Parse("{not json", "fixture").ok());
}

TEST(AdData, DataFilesThatAreNotFilesOrTooLargeAreRefusedWithOneLine) {
    ::dp::test::TempDir dir;
    const auto big = dir.Path() / "big.json";
    // One byte over the limit, the smallest size that must be refused. The temporary stream closes
    // at the end of the statement, so the whole file is on disk before it is loaded.
    std::ofstream(big) << std::string(kMaxAdDataFileBytes + 1, ' ');
    // A folder, an oversized file and a device. /dev/zero never reaches an end, so a loader that
    // read until end of file would not return.
    for (const auto& path : {dir.Path(), big, std::filesystem::path("/dev/zero")}) {
        const auto profile = AdProfile::LoadFile(path);
        ASSERT_FALSE(profile.ok()) << path;
        EXPECT_EQ(profile.error().find('\n'), std::string::npos);
        EXPECT_NE(profile.error().find(path.string()), std::string::npos) << profile.error();
        EXPECT_FALSE(AdUnitSettings::LoadFile(path).ok()) << path;
    }
}

TEST(AdData, SettingsErrorsNameTheEntryButNotItsValue) {
    const char* text = R"({
      "mediation": {"sdk_key": "secret-key-123", "interstitial": "med-i", "rewarded": "med-r",
                    "banner": "med-b", "mrec": "med-m", "app_open": "med-a"},
      "direct": {"interstitial": ["d-i"], "rewarded": [], "rewarded_interstitial": ["d-ri"],
                 "app_open": ["d-a"], "banner": ["d-b"], "mrec": ["d-m"]}
    })";
    const auto result = AdUnitSettings::Parse(text, "units.json");
    ASSERT_FALSE(result.ok());
    // The empty rewarded list is the fault here. The key is filled in only so that the next check
    // can tell whether its value leaks into the message.
    EXPECT_NE(result.error().find("direct.rewarded"), std::string::npos) << result.error();
    EXPECT_EQ(result.error().find("secret-key-123"), std::string::npos);

    // Swaps the key and its two quotes, 14 + 2 = 16 characters, for an empty string. The rewarded
    // list is still empty, so the error has to mention sdk_key although another entry is wrong
    // too.
    const std::string noKey = std::string(text).replace(std::string(text).find("\"secret-key-123\""), 16, "\"\"");
    const auto missingKey = AdUnitSettings::Parse(noKey, "units.json");
    ASSERT_FALSE(missingKey.ok());
    EXPECT_NE(missingKey.error().find("sdk_key"), std::string::npos) << missingKey.error();
}

}  // namespace
}  // namespace dp::sdk
