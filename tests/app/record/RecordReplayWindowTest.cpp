// A scripted play in a real window, recorded with --record, replays in the window to the same
// state dump; the same recording without its focus loss does not.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "RecordReplayTest.h"

namespace {

using dp::test::ReadText;
using dp::test::RunDolphinPark;
using dp::test::TempDir;

TEST(RecordReplayWindow, ARecordedWindowRunReplaysToTheSameState) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "no display (scripts/test runs this under a virtual X server)";
    TempDir dir("record-window");
    // Other tests' windows on the same screen take the focus: that must not pause these runs.
    std::ofstream(dir.path / "fast.toml") << "[graphics]\nmsaa = 0\nmin_render_scale = 1.0\n"
                                             "[window]\nvsync = false\nframe_cap = 0\npause_on_focus_loss = false\n"
                                             "[audio]\nenabled = false\n";
    std::ofstream(dir.path / "play.txt") << dp::test::kRecordedPlay;
    auto run = [&](const std::string& input, const std::string& extra, const std::string& dump) {
        std::filesystem::remove_all(dir.path / "d");
        return RunDolphinPark("--fixed-dt 0.02 --frames 750 --settings " + (dir.path / "fast.toml").string() +
                                  " --data-dir " + (dir.path / "d").string() + " --input " + (dir.path / input).string() +
                                  " " + extra + " --dump-state " + (dir.path / dump).string(),
                              dir.path, "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0");
    };
    const auto recorded = run("play.txt", "--record " + (dir.path / "rec.txt").string(), "a.json");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string recording = ReadText(dir.path / "rec.txt");
    EXPECT_NE(recording.find("# window run\n# --fixed-dt 0.02\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("# screen 1280x720\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find(" press LoadNextScene\n"), std::string::npos);
    EXPECT_NE(recording.find(" focus lost\n"), std::string::npos);
    const std::string a = ReadText(dir.path / "a.json");
    ASSERT_NE(a.find("\"scene\": \"GamePlay\""), std::string::npos) << a.substr(0, 200);

    const auto replayed = run("rec.txt", "", "b.json");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(a, ReadText(dir.path / "b.json")) << "the replay of the recording reached another state";

    // Without the focus loss the swim key stays held: the check can tell a lost line.
    const std::string dropped = dp::test::Altered(recording, " focus lost", true, 0.0);
    ASSERT_FALSE(dropped.empty());
    std::ofstream(dir.path / "dropped.txt") << dropped;
    const auto lost = run("dropped.txt", "", "c.json");
    ASSERT_EQ(lost.exitCode, 0) << lost.err;
    EXPECT_NE(a, ReadText(dir.path / "c.json"));
}

}  // namespace
