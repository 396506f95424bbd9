// dp_process_bench [--runs N] -- PROGRAM ARGS...
// Runs PROGRAM (which must print the game's --stats JSON line last) N times and prints one
// JSON line of medians. The first frame is timed from just before exec, so it counts the
// dynamic loader and everything before main; peak resident memory is the kernel's figure
// for the child (wait4), not the program's own.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

// Runs the program several times in sequence, reading each child's standard output through a pipe
// until it closes, then reaping the child and parsing the last line. Each figure gets its own
// median, so the printed values can come from different runs. The child's first_frame_at_ns must
// be on this same monotonic clock, because the start time taken here is subtracted from it. One
// failed run ends everything with exit code 1 and no JSON.
long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Sorts its own copy, so the caller's vectors stay in run order; main relies on that when it pairs
// worst with stats. An even count averages the middle two: 1, 2, 4, 10 gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Run {
    nlohmann::json stats;
    double firstFrameMs = 0.0;
    double peakRssMb = 0.0;
};

// argv must end with a null pointer for execvp; main passes the tail of its own argv, which does.
// On false, out may be partly filled and must not be used.
bool RunOnce(char** argv, Run* out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const long long execAt = MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execvp(argv[0], argv);
        std::fprintf(stderr, "dp_process_bench: cannot run %s: %s\n", argv[0], std::strerror(errno));
        // _exit skips the parent's exit handlers and copied stdio buffers. The non-zero code makes
        // the parent report a failed run.
        _exit(127);
    }
    // The parent must drop its write end, or read would never see end of file.
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    // Drains the pipe before waiting: a child blocked on a full pipe would never exit. An
    // interrupted read is retried.
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "dp_process_bench: the run failed (status %d)\n", status);
        return false;
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    const std::size_t lineStart = output.rfind('\n');
    const std::string last = lineStart == std::string::npos ? output : output.substr(lineStart + 1);
    // With exceptions off, bad JSON comes back as a discarded value, which the next test catches.
    out->stats = nlohmann::json::parse(last, nullptr, false);
    if (out->stats.is_discarded() || !out->stats.contains("first_frame_at_ns")) {
        std::fprintf(stderr, "dp_process_bench: no stats line in the output: %s\n", last.c_str());
        return false;
    }
    out->firstFrameMs = static_cast<double>(out->stats["first_frame_at_ns"].get<long long>() - execAt) / 1e6;
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200.
    out->peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--") { ++i; break; }
        else break;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: dp_process_bench [--runs N] -- PROGRAM ARGS...\n");
        return 2;
    }
    std::vector<double> first, fps, p99, worst, scale, rss;
    std::vector<nlohmann::json> stats;
    for (int r = 0; r < runs; ++r) {
        Run run;
        if (!RunOnce(argv + i, &run)) return 1;
        first.push_back(run.firstFrameMs);
        fps.push_back(run.stats.value("fps", 0.0));
        p99.push_back(run.stats.value("frame_ms_p99", 0.0));
        worst.push_back(run.stats.value("frame_ms_max", 0.0));
        scale.push_back(run.stats.value("render_scale", 1.0));
        rss.push_back(run.peakRssMb);
        stats.push_back(run.stats);
    }
    // Where the median run's slowest frame fell (with an even count, the faster of the two middle runs).
    std::vector<std::size_t> order(stats.size());
    // Sorts run indices, not the times, so the result still points into stats. Worst times 20, 35,
    // 18, 50, 22 order as 2, 0, 4, 1, 3, and the middle run is 4.
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return worst[a] < worst[b]; });
    const nlohmann::json& middle = stats[order[(order.size() - 1) / 2]];
    // Adds a half and truncates, which rounds correctly only for non-negative values: 16.666
    // becomes 16.67.
    auto round2 = [](double v) { return static_cast<double>(static_cast<long long>(v * 100.0 + 0.5)) / 100.0; };
    nlohmann::ordered_json j;
    j["runs"] = runs;
    j["first_frame_ms"] = round2(Median(first));
    j["fps"] = round2(Median(fps));
    j["frame_ms_p99"] = round2(Median(p99));
    j["frame_ms_max"] = round2(Median(worst));
    j["frame_ms_max_at"] = middle.value("frame_ms_max_at", 0);
    j["render_scale"] = round2(Median(scale));
    j["peak_rss_mb"] = round2(Median(rss));
    std::printf("%s\n", j.dump().c_str());
    return 0;
}
