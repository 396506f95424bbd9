// Whole headless runs of the executable: repeatable state dumps, clear input-file errors,
// the pause change from scripted background/foreground, and screenshots refused headless.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppProcess.h"

namespace {

using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

// Opening the stream empties an existing file, so a loop can write its next script to the same
// path.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// The SDK stand-ins answer from their own threads (dependency check, remote
// configuration) and the ad SDKs simulate latency; the dumps must still match byte for byte.
TEST(HeadlessRun, SameFlagsAndInputGiveByteIdenticalStateDumps) {
    // The script becomes the --input file of both runs. The expected pieces are looked for in the
    // raw dump text, so their quotes and the space after the colon belong to what is checked.
    struct Case {
        std::string name;
        std::string args;
        std::string script;
        std::vector<std::string> expected;  // found in the dump
    };
    const Case cases[] = {
        {"showroom", "--frames 60 --scene Showroom",
         "0.2 key down space\n0.3 key up space\n0.5 touch down 0 600 300\n0.6 touch up 0 600 300\n",
         {"\"scene\": \"Showroom\"", "\"frame\": 60", "\"HUD/CoinPanel/Coins_txt\""}},
        // The keys steer and jump once the intro is over; pausing shows an interstitial.
        {"gameplay", "--frames 600 --scene GamePlay",
         "5.5 key down w\n6.0 key down space\n6.2 key up space\n6.5 key up w\n7.0 press Pause_btn\n"
         "8.0 press Resume_btn\n8.5 stick left 0.5 1\n9.5 stick left 0 0\n",
         {"\"scene\": \"GamePlay\"", "\"frame\": 600"}},
        {"adstest", "--seconds 30 --scene AdsTest", "4.0 press ShowRewardedVideo\n25.0 press AdClose_btn\n",
         {"\"scene\": \"AdsTest\""}},
    };
    for (const Case& c : cases) {
        TempDir dir("dump-" + c.name);
        Write(dir.path / "input.txt", c.script);
        std::string dumps[2];
        std::string events[2];
        // The data folders are separate, so anything saved by run 0 cannot change run 1. Both read
        // the same input file.
        for (int i = 0; i < 2; ++i) {
            const auto data = dir.path / ("data" + std::to_string(i));
            const auto dump = dir.path / ("dump" + std::to_string(i) + ".json");
            const auto run = RunDolphinPark("--headless " + c.args + " --input " + (dir.path / "input.txt").string() +
                                                " --data-dir " + data.string() + " --dump-state " + dump.string(),
                                            dir.path);
            ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
            dumps[i] = ReadText(dump);
            // Two event files are joined into one string; a difference in either shows up in the
            // single comparison below.
            events[i] = ReadText(data / "analytics2-events.jsonl") + ReadText(data / "attribution-events.jsonl");
        }
        // Two missing or empty dumps would compare as equal, so an empty one is ruled out first.
        EXPECT_FALSE(dumps[0].empty()) << c.name;
        EXPECT_EQ(dumps[0], dumps[1]) << c.name;
        // Event times follow the run's clock, so the event files repeat too.
        EXPECT_EQ(events[0], events[1]) << c.name;
        for (const std::string& text : c.expected) EXPECT_NE(dumps[0].find(text), std::string::npos) << c.name << ": " << text;
        // Every listed object has its world position.
        const auto parsed = nlohmann::json::parse(dumps[0]);
        // The dump lists object paths in one place and positions by path in another; a path
        // without a position would leave the two out of step.
        for (const auto& path : parsed.at("objects"))
            EXPECT_TRUE(parsed.at("positions").contains(path.get<std::string>())) << c.name << ": " << path;
        if (c.name == "gameplay") {
            // The dolphin starts at (0, 0, -6) and swam forward with the stick.
            const auto& dolphin = parsed.at("positions").at("Characters/Dolphin_Splash");
            // Asserted because the next line indexes the third value, z.
            ASSERT_EQ(dolphin.size(), 3u);
            // Starting at z = -6, a value above -5 means more than one unit forward, which is more
            // than rounding or idle motion on the spot should give.
            EXPECT_GT(dolphin[2].get<double>(), -5.0) << dolphin;
        }
    }
}

TEST(HeadlessRun, InputFileErrorsGiveOneLineAndExitTwo) {
    TempDir dir("badinput");
    Write(dir.path / "bad.txt", "0.5 key down space\n1.0 wiggle\n");
    struct Case { std::string args; std::string expected; };
    const Case cases[] = {
        {"--input " + (dir.path / "bad.txt").string(), "bad.txt:2: unknown action \"wiggle\""},
        {"--input " + (dir.path / "missing.txt").string(), "cannot read input file"},
    };
    for (const Case& c : cases) {
        const auto run = RunDolphinPark("--headless --frames 5 --data-dir " + (dir.path / "d").string() + " " + c.args,
                                        dir.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // One newline in total: the parser's message must not be followed by a second one from its
        // caller.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(HeadlessRun, ScriptedBackgroundIsThePauseChangeAndQuitEndsTheRun) {
    TempDir dir("pause");
    // Frames run at 60 per second here, so a full run ends at frame 60 and a quit at 0.25 s ends
    // it at frame 15. In that third case the background line for 0.5 s is never reached, and so
    // the dump must say it is not paused although the line stands first in the file.
    struct Case { std::string script; bool paused; std::string frame; };
    const Case cases[] = {
        {"0.5 background\n", true, "\"frame\": 60"},
        {"0.5 background\n0.7 foreground\n", false, "\"frame\": 60"},
        {"0.5 background\n0.25 quit\n", false, "\"frame\": 15"},  // quit comes first in time
    };
    for (const Case& c : cases) {
        Write(dir.path / "s.txt", c.script);
        const auto dump = dir.path / "dump.json";
        const auto run = RunDolphinPark("--headless --frames 60 --input " + (dir.path / "s.txt").string() +
                                            " --data-dir " + (dir.path / "d").string() + " --dump-state " + dump.string(),
                                        dir.path);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string text = ReadText(dump);
        // Both answers are looked for as text, so a dump that lacks the field fails in either
        // case.
        EXPECT_NE(text.find(c.paused ? "\"paused\": true" : "\"paused\": false"), std::string::npos) << c.script;
        // The frame number shows when the run ended; the message prints the first 80 characters of
        // the dump, enough to see its opening fields.
        EXPECT_NE(text.find(c.frame), std::string::npos) << c.script << text.substr(0, 80);
    }
}

TEST(HeadlessRun, FlagErrorsAreOneLine) {
    TempDir dir("flags");
    const std::string data = " --data-dir " + (dir.path / "d").string();
    // Screenshots are refused headless with and without a frame number after the @. The clock case
    // gives a date with no time of day. The wording is left free here; the exit code and the
    // single line are what is fixed.
    const std::string cases[] = {
        "--headless --frames 5 --screenshot shot.png@3",
        "--headless --clock 2024-06-01",
        "--headless --screenshot shot.png",
        "--headless --frames 5 --scene Atlantis",
    };
    for (const std::string& args : cases) {
        const auto run = RunDolphinPark(args + data, dir.path);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
    }
}

TEST(HeadlessRun, StatsPrintOneJsonLine) {
    TempDir dir("stats");
    const auto run = RunDolphinPark("--headless --frames 20 --stats --data-dir " + (dir.path / "d").string(), dir.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the frame count has to be the first field and nothing may be printed before the
    // object.
    EXPECT_EQ(run.out.rfind("{\"frames\":20,", 0), 0u) << run.out;
    // The memory figure differs between machines, so the key is checked and not its value.
    EXPECT_NE(run.out.find("\"peak_rss_kb\":"), std::string::npos);
}

}  // namespace
