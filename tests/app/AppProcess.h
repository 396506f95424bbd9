#pragma once
// Starts the real dolphin-park executable and collects what it printed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

// A run of the game that the test watches while it runs: started with `args` (no shell) and
// `env` added to the test's environment, its streams in `dir`.
class AppChild {
public:
    AppChild(const std::vector<std::string>& args, const std::filesystem::path& dir,
             const std::vector<std::pair<std::string, std::string>>& env = {}) {
        const std::string out = (dir / "stdout.txt").string();
        const std::string err = (dir / "stderr.txt").string();
        std::vector<std::string> all{DP_APP_PATH};
        all.insert(all.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(outFd, STDOUT_FILENO);
            ::dup2(errFd, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& arg : all) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~AppChild() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    AppChild(const AppChild&) = delete;
    AppChild& operator=(const AppChild&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // Blocks until the run ends; -1 when it did not exit by itself (a signal ended it).
    int Wait() {
        int status = 0;
        ::rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        waited_ = true;
        peakRssKb_ = usage.ru_maxrss;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The kernel's figure for the run's peak resident memory, once it has been waited for.
    long PeakRssKb() const { return peakRssKb_; }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    long peakRssKb_ = 0;
};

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
