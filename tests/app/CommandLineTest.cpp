#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string stderrText;
};

RunResult RunApp(const std::string& args) {
    fs::path errFile = fs::temp_directory_path() / ("dp-app-err-" + std::to_string(::getpid()));
    std::string cmd = std::string(DP_APP_PATH) + " " + args + " 2>" + errFile.string() + " >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

int LineCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

struct CommandLine : ::testing::Test {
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
    };
    for (const auto& c : cases) {
        RunResult r = RunApp(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(LineCount(r.stderrText), 1) << c.args << "\n" << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.mentions), std::string::npos) << r.stderrText;
    }
}

}  // namespace
