#pragma once
// Timing and memory figures of one run, printed as a JSON line with --stats:
//   {"frames":300,"first_frame_ms":412.5,"fps":88.1,"frame_ms_mean":11.3,"frame_ms_p99":19.8,"peak_rss_kb":152344}
// first_frame_ms is from process start to the end of the first drawn frame, and
// first_frame_at_ns the same instant on the system's monotonic clock, so a launcher that
// notes the time of exec can tell the whole cost including loading; frame times
// are the wall time of whole loop iterations (events, update, draw, swap).

#include <chrono>
#include <string>
#include <vector>

namespace dp::app {

class RunStats {
public:
    using Clock = std::chrono::steady_clock;

    explicit RunStats(Clock::time_point processStart) : start_(processStart) {}

    void FrameDone(Clock::time_point frameBegin, Clock::time_point frameEnd);
    std::string Json() const;

    static long PeakResidentKilobytes();
    // The value at fraction q (0..1) of the sorted samples, nearest rank.
    static double Percentile(std::vector<double> samples, double q);

private:
    Clock::time_point start_;
    double firstFrameMs_ = -1.0;
    long long firstFrameAtNs_ = 0;
    std::vector<double> frameMs_;
};

}  // namespace dp::app
