#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppProcess.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string stderrText;
};

RunResult RunApp(const std::string& args) {
    fs::path errFile = fs::temp_directory_path() / ("dp-app-err-" + std::to_string(::getpid()));
    // Bounded, so that a flag that makes the game wait forever fails the case instead.
    std::string cmd = "timeout -k 5 60 " + std::string(DP_APP_PATH) + " " + args + " 2>" + errFile.string() + " >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Counts newline characters, so an unfinished last line is not counted: "a\nb" gives 1.
int LineCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

struct CommandLine : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("dp-app-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(CommandLine, HeadlessRunOfAnEmptySceneExitsZeroAndWritesItsLog) {
    fs::path data = dir / "data";
    RunResult r = RunApp("--headless --frames 30 --fixed-dt 0.02 --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(fs::exists(data / "dolphin-park.log"));
}

TEST_F(CommandLine, BadInputGivesOneErrorLineAndExitCodeTwo) {
    fs::path blocker = dir / "a-file";
    std::ofstream(blocker) << "not a directory";
    // A FIFO nobody writes to: opening it to read would wait for a writer for ever.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path settings = dir / "settings.toml";
    std::ofstream(settings) << "[window]\nwidth = 800\n";
    const std::string data = " --data-dir " + (dir / "data").string();
    struct Case {
        std::string args;
        std::string mentions;
    } cases[] = {
        {"--headless --frames -5" + data, "--frames"},
        {"--headless --frames ten" + data, "--frames"},
        {"--headless --fixed-dt 0" + data, "--fixed-dt"},
        {"--headless --no-such-flag" + data, "no-such-flag"},
        {"--headless --frames 1 --data-dir " + (blocker / "sub").string(), "data directory"},
        // A folder or an endless device where a file is wanted, and files past their bound.
        {"--headless --frames 1 --settings " + dir.string() + data, "is a directory"},
        {"--headless --frames 1 --input " + dir.string() + data, "is a directory"},
        {"--headless --frames 1 --input /dev/zero" + data, "is not a regular file"},
        {"--headless --frames 1 --settings " + fifo.string() + data, "is not a regular file"},
        {"--headless --frames 1 --input " + fifo.string() + data, "is not a regular file"},
        // An output over a file the run reads would empty or replace it.
        {"--headless --frames 1 --settings " + settings.string() + " --dump-state " + settings.string() + data,
         "--dump-state must not name the --settings file"},
        // Empty values, numbers out of range, a clock beyond the time type.
        {"--headless --frames 1 --settings ''" + data, "--settings must not be empty"},
        {"--headless --frames 1 --input ''" + data, "--input must not be empty"},
        {"--headless --frames 1 --scene ''" + data, "--scene must not be empty"},
        {"--headless --frames 1 --dump-state ''" + data, "--dump-state must not be empty"},
        {"--headless --seconds inf" + data, "--seconds"},
        {"--headless --seconds 1e30" + data, "--seconds"},
        {"--headless --frames 99999999999999999999999" + data, "--frames"},
        {"--headless --frames 1 --clock 9999-12-31T23:59:59Z" + data, "--clock must lie from 1970 to 2199"},
        {"--headless --frames 1 --clock 1677-01-01T00:00:00Z" + data, "--clock must lie from 1970 to 2199"},
        // The autoplay bound wants the bot and a count of at least one level.
        {"--headless --autoplay-levels 3" + data, "--autoplay-levels needs --autoplay"},
        {"--headless --autoplay --autoplay-levels 0" + data, "--autoplay-levels must be at least 1"},
        {"--headless --autoplay --autoplay-levels many" + data, "--autoplay-levels"},
        // Every count by the frames' rule: digits past any integer type, or just past the bound.
        {"--headless --autoplay --autoplay-levels 99999999999999999999999" + data, "--autoplay-levels must be a whole number from 1 to"},
        {"--headless --autoplay --autoplay-levels 1000000000001" + data, "--autoplay-levels must be a whole number from 1 to"},
        {"--headless --frames 1000000000001" + data, "--frames must be a whole number from 0 to"},
        {"--frames 1 --screenshot shot.png@99999999999999999999999" + data, "--screenshot wants FILE@FRAME"},
        // A data root whose name the system refuses to look at.
        {"--headless --frames 1 --data-root " + (dir / std::string(300, 'r') / "data").string() + data, "cannot use data root"},
    };
    for (const auto& c : cases) {
        RunResult r = RunApp(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(LineCount(r.stderrText), 1) << c.args << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.mentions), std::string::npos) << r.stderrText;
    }
    EXPECT_EQ(dp::test::ReadText(settings), "[window]\nwidth = 800\n");
}

// A value is echoed spelled out and cut short: a line break, a terminal escape or a NUL
// from a file or an argument cannot split the line, and a huge value cannot bury it.
TEST_F(CommandLine, EchoedValuesStayOneShortLine) {
    const std::string data = " --data-dir " + (dir / "data").string();
    const fs::path longValue = dir / "long.txt";
    std::ofstream(longValue) << std::string(100000, '7');
    const fs::path script = dir / "script.txt";
    std::ofstream(script, std::ios::binary) << std::string("0.5 wig\0gle\x1b[2J\n", 16);
    const fs::path settings = dir / "settings.toml";
    std::ofstream(settings) << "[window]\n\"fake\\nerror\" = 1\n";
    struct Case {
        std::string args;
        std::string shows;  // the value as the line spells it
    } cases[] = {
        {"--headless --frames \"$(printf '12\\nfake error line')\"" + data, "\"12\\nfake error line\""},
        {"--headless --clock \"$(printf 'now\\033[2J')\"" + data, "\"now\\x1b[2J\""},
        {"--headless --frames \"$(cat " + longValue.string() + ")\"" + data, "--frames must be a whole number"},
        {"--headless --clock \"$(cat " + longValue.string() + ")\"" + data, "...\" (100000 bytes)"},
        {"--headless --frames 1 --input " + script.string() + data, "unknown action \"wig\\x00gle\\x1b[2J\""},
        {"--headless --frames 1 --settings " + settings.string() + data, "unknown key \"window.fake\\nerror\""},
    };
    for (const auto& c : cases) {
        RunResult r = RunApp(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(LineCount(r.stderrText), 1) << r.stderrText;
        EXPECT_EQ(r.stderrText.find('\0'), std::string::npos) << r.stderrText;
        EXPECT_EQ(r.stderrText.find('\x1b'), std::string::npos) << r.stderrText;
        EXPECT_LT(r.stderrText.size(), 1200u) << c.args.substr(0, 60);
        EXPECT_NE(r.stderrText.find(c.shows), std::string::npos) << r.stderrText;
    }
}

// Every output a flag names follows one rule, checked before the run starts: a symbolic
// link, a FIFO, a device or a folder is refused and left exactly as it was.
TEST_F(CommandLine, OutputsThatAreNotRegularFilesAreRefusedBeforeTheRun) {
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const fs::path target = out / "target.txt";
    std::ofstream(target) << "keep me";
    struct Node {
        fs::path path;
        fs::file_type kind;
    };
    std::vector<Node> nodes = {{out / "link", fs::file_type::symlink}, {out / "fifo", fs::file_type::fifo},
                               {out / "folder", fs::file_type::directory}};
    fs::create_symlink(target, out / "link");
    ASSERT_EQ(::mkfifo((out / "fifo").c_str(), 0600), 0);
    fs::create_directories(out / "folder");
    // A device node of our own, with the null device's numbers, where the system lets us.
    if (::mknod((out / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        nodes.push_back({out / "device", fs::file_type::character});
    else
        std::printf("no device node case: mknod is not permitted here\n");
    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator(out)) before.insert(entry.path().filename().string());

    const fs::path data = dir / "data";
    for (const Node& node : nodes) {
        const std::string p = node.path.string();
        const std::pair<std::string, std::string> flags[] = {
            {"--headless --frames 30 --dump-state " + p, "--dump-state"},
            {"--headless --frames 30 --record " + p, "--record"},
            {"--frames 2 --screenshot " + p + "@1", "--screenshot"},
        };
        for (const auto& [args, flag] : flags) {
            RunResult r = RunApp(args + " --data-dir " + data.string());
            EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.stderrText;
            EXPECT_EQ(LineCount(r.stderrText), 1) << r.stderrText;
            EXPECT_NE(r.stderrText.find(flag + " wants a regular file or a new name in a writable folder: " + p),
                      std::string::npos) << r.stderrText;
            // Refused before the run: it never got as far as its log.
            EXPECT_FALSE(fs::exists(data / "dolphin-park.log")) << args;
            EXPECT_EQ(fs::symlink_status(node.path).type(), node.kind) << args;
            std::set<std::string> after;
            for (const auto& entry : fs::directory_iterator(out)) after.insert(entry.path().filename().string());
            EXPECT_EQ(after, before) << args;
        }
    }
    EXPECT_EQ(dp::test::ReadText(target), "keep me");
    EXPECT_EQ(fs::read_symlink(out / "link"), target);
}

// A full disk at start is named as such, not as an unwritable folder or a bare I/O error.
TEST_F(CommandLine, AFullDiskAtStartSaysSo) {
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // A small filesystem of our own, where the system lets us mount one.
    if (::mount("dp-test-disk", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small filesystem is not permitted here";
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    // Full to the last byte, and with a little room (the store's file then fails to grow).
    for (const std::size_t roomKb : {0u, 8u, 16u}) {
        SCOPED_TRACE(roomKb);
        fs::remove_all(disk / "data");
        fs::remove(disk / "filler");
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            const std::string block(1024, 'x');
            for (std::size_t kb = 0; roomKb == 0 || kb + roomKb < 64; ++kb)
                if (!filler.write(block.data(), block.size()) || !filler.flush()) break;
        }
        RunResult r = RunApp("--headless --frames 5 --data-dir " + (disk / "data").string());
        EXPECT_EQ(r.exitCode, 2) << r.stderrText;
        EXPECT_EQ(LineCount(r.stderrText), 1) << r.stderrText;
        EXPECT_TRUE(r.stderrText.find("No space left on device") != std::string::npos ||
                    r.stderrText.find("disk is full") != std::string::npos)
            << r.stderrText;
        EXPECT_FALSE(fs::exists(disk / "data" / ".write-test"));
    }
}

TEST_F(CommandLine, NoHomeAndAGoneWorkingDirectoryIsOneLineNotAnAbort) {
    const fs::path gone = dir / "gone";
    fs::create_directories(gone);
    const fs::path errFile = dir / "err.txt";
    // The shell deletes the folder it stands in and then starts the program without HOME and
    // XDG_DATA_HOME, so neither the environment nor the working directory can supply a data
    // folder.
    const std::string cmd = "cd " + gone.string() + " && rmdir " + gone.string() + " && env -u HOME -u XDG_DATA_HOME " +
                            DP_APP_PATH + " --headless --frames 1 2>" + errFile.string() + " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exit code has a meaning only after a normal exit, so this is asserted before WEXITSTATUS
    // is used.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << text;
    EXPECT_EQ(LineCount(text), 1) << text;
    EXPECT_NE(text.find("give --data-dir"), std::string::npos) << text;
}

}  // namespace
