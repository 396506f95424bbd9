// --record on headless runs: a recording of a scripted play replays to the same state dump,
// moving one of its lines by a frame does not, and unwritable paths are refused.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "RecordReplayTest.h"

namespace {

using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

// Runs the game through RunDolphinPark and judges it by exit code, stderr and the files it leaves
// behind. The first test chains three runs: a scripted play is recorded while its final state is
// dumped, the recording is fed back and must give an identical dump, and a copy with one line
// shifted must give a different one, which shows that the comparison can fail. The second test
// passes --record paths that must be refused.
TEST(RecordRun, AHeadlessRecordingReplaysFrameForFrame) {
    TempDir dir("record-headless");
    std::ofstream(dir.path / "play.txt") << dp::test::kRecordedPlay;
    // 750 frames of 0.02 s make 15 s, so the last scripted line, at 13.8 s, still falls inside the
    // run.
    const std::string common = "--headless --fixed-dt 0.02 --frames 750 --data-dir ";
    auto run = [&](const std::string& input, const std::string& extra, const std::string& dump) {
        // Each run starts from an empty data folder, or state saved by the run before could change
        // the dump. Scripts, recordings and dumps lie beside it and survive.
        std::filesystem::remove_all(dir.path / "d");
        return RunDolphinPark(common + (dir.path / "d").string() + " --input " + (dir.path / input).string() + " " + extra +
                                  " --dump-state " + (dir.path / dump).string(),
                              dir.path);
    };
    const auto recorded = run("play.txt", "--record " + (dir.path / "rec.txt").string(), "a.json");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string recording = ReadText(dir.path / "rec.txt");
    EXPECT_NE(recording.find("# headless run\n# --fixed-dt 0.02\n# --frames 750\n"), std::string::npos) << recording;
    // Equal dumps would prove little if the play had never left the menu.
    ASSERT_NE(ReadText(dir.path / "a.json").find("\"scene\": \"GamePlay\""), std::string::npos);

    const auto replayed = run("rec.txt", "", "b.json");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(ReadText(dir.path / "a.json"), ReadText(dir.path / "b.json"));

    // One frame late for the minimise (a pause of its own) is another run.
    const std::string late = dp::test::Altered(recording, " minimise", false, 0.02);
    // Altered returns an empty string when no line ends in the given tail. A line stamped 12.6
    // would move to about 12.62.
    ASSERT_FALSE(late.empty());
    std::ofstream(dir.path / "late.txt") << late;
    const auto shifted = run("late.txt", "", "c.json");
    ASSERT_EQ(shifted.exitCode, 0) << shifted.err;
    EXPECT_NE(ReadText(dir.path / "a.json"), ReadText(dir.path / "c.json"));
}

TEST(RecordRun, RefusesAPathItCannotWrite) {
    TempDir dir("record-bad");
    std::ofstream(dir.path / "in.txt") << "1 quit\n";
    struct Case { std::string args; std::string expected; };
    const Case cases[] = {
        {"--record " + (dir.path / "no" / "such" / "rec.txt").string(), "--record wants a regular file or a new name in a writable folder: no folder"},
        {"--record " + dir.path.string(), dir.path.string() + " is a directory"},
        {"--input " + (dir.path / "in.txt").string() + " --record " + (dir.path / "in.txt").string(),
         "--record must not name the --input file"},
    };
    for (const Case& c : cases) {
        const auto run = RunDolphinPark("--headless --frames 1 --data-dir " + (dir.path / "d").string() + " " + c.args, dir.path);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    EXPECT_EQ(ReadText(dir.path / "in.txt"), "1 quit\n") << "the input file is left alone";
}

}  // namespace
