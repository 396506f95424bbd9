// Whole runs of the executable from a plain start: the loading screen first, the consent
// form when the settings put the player where it is asked for, and QUIT from the main
// menu ending the run with everything saved.
#include <string>

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "engine/storage/KeyValueStore.h"

namespace {

using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

// Starts the real executable without a window, lets it play for a set number of seconds and judges
// it from outside, by its exit code, its JSON state dump and the values left in its store. Presses
// come from a script file written beforehand into the temporary folder. What a run remembers lives
// in its data directory, so runs that must start fresh get a directory of their own.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(MenuRun, APlainStartShowsTheLoadingBarThenTheMenuWhoseQuitEndsTheRunWithTheClaimSaved) {
    TempDir dir("menu-quit");
    const auto data = dir.path / "data";
    struct Case {
        std::string seconds;
        std::string expected;
    };
    // The two lengths bracket the change of screen: still loading after one second, at the menu
    // after three.
    for (const Case& c : {Case{"1", "\"scene\": \"Loading\""}, Case{"3", "\"scene\": \"MainMenu\""}}) {
        const auto dump = dir.path / "early.json";
        const auto run = RunDolphinPark("--headless --seconds " + c.seconds + " --data-dir " + (dir.path / "early").string() +
                                            " --dump-state " + dump.string(),
                                        dir.path);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadText(dump).find(c.expected), std::string::npos) << c.seconds;
    }

    // The first press waits until 3.0, by when the runs above have shown the menu. The reward's
    // windows are closed again before QuitGame is pressed.
    Write(dir.path / "in.txt",
          "3.0 press OpenDailyReward\n3.5 press ClaimPrize\n4.0 press CloseRewardPanel\n4.2 press CloseDailyReward\n"
          "5.0 press QuitGame\n");
    const auto dump = dir.path / "dump.json";
    const auto run = RunDolphinPark("--headless --seconds 60 --input " + (dir.path / "in.txt").string() +
                                        " --data-dir " + data.string() + " --dump-state " + dump.string(),
                                    dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadText(dump);
    EXPECT_NE(text.find("\"scene\": \"MainMenu\""), std::string::npos);
    const auto at = text.find("\"frame\": ");
    ASSERT_NE(at, std::string::npos);
    // Skips the nine characters of the search text; stoi then stops at the first character after
    // the number.
    const int frame = std::stoi(text.substr(at + 9));
    // 5 s * 60 = 300, with a little room for the frame in which the quit takes effect. Running to
    // the limit would give about 3600.
    EXPECT_GE(frame, 299) << "quit at five seconds of 1/60 s frames, long before the limit";
    EXPECT_LE(frame, 302);

    // Opened only after the run has ended, so these are values that reached the disk.
    auto storeOpened = dp::KeyValueStore::Open(data);
    ASSERT_TRUE(storeOpened) << storeOpened.error();
    auto store = std::move(*storeOpened);
    // The directory was new, so a claim that was not saved would give the default of 0.
    EXPECT_EQ(store->GetInt("Total Coins", 0), 50);
    EXPECT_EQ(store->GetInt("LastReward", 0), 1);
    // The claim is pressed at 3.5 s and has to fall within second 03. The prefix ends at the dot,
    // which leaves the fraction open.
    EXPECT_EQ(store->GetString("LastRewardTime", "").rfind("2024-06-01T09:00:03.", 0), 0u)
        << store->GetString("LastRewardTime", "");
}

TEST(MenuRun, TheConsentRegionSettingBringsUpTheFormOnTheLoadingScreen) {
    TempDir dir("menu-consent");
    // Each region has its own data directory, so nothing stored by the first run can affect the
    // second.
    for (const char* region : {"eea", "other"}) {
        Write(dir.path / "settings.toml", std::string("[consent]\nregion = \"") + region + "\"\n");
        const auto dump = dir.path / "dump.json";
        const auto run = RunDolphinPark("--headless --seconds 1 --settings " + (dir.path / "settings.toml").string() +
                                            " --data-dir " + (dir.path / region).string() + " --dump-state " + dump.string(),
                                        dir.path);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string text = ReadText(dump);
        // Compares two truths at once: the button must be in the dump for eea and must be missing
        // for other.
        EXPECT_EQ(text.find("ConsentAccept_btn") != std::string::npos, std::string(region) == "eea") << region;
    }
}

}  // namespace
