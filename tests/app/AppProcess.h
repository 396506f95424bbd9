/*
 * Builds a shell command that redirects both output streams to files, waits for it to end and
 * reads the files back into an AppRun.
 */
#pragma once
// Starts the real dolphin-park executable and collects what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dp::test {

struct AppRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `args` are passed through the shell; `dir` holds the captured streams.
inline AppRun RunDolphinPark(const std::string& args, const std::filesystem::path& dir, const std::string& env = "") {
    // The names are fixed, so a second run in the same directory overwrites the first run's
    // streams.
    const auto outFile = dir / "stdout.txt";
    const auto errFile = dir / "stderr.txt";
    const std::string cmd = env + " " + std::string(DP_APP_PATH) + " " + args + " >" + outFile.string() + " 2>" +
                            errFile.string();
    const int status = std::system(cmd.c_str());
    AppRun run;
    // Real exit codes are 0 to 255, so -1 marks a run without one.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(outFile);
    run.err = ReadText(errFile);
    return run;
}

// The process id keeps parallel test processes apart, and clearing first removes leftovers from an
// earlier process with the same id.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("dp-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace dp::test
