#pragma once
// Timing and memory figures of one run, printed as a JSON line with --stats:
//   {"frames":300,"first_frame_ms":412.5,"fps":88.1,"frame_ms_mean":11.3,"frame_ms_p99":19.8,"frame_ms_max":31.0,
//    "frame_ms_max_at":42,"peak_rss_kb":152344,
//    "render_scale":1.0,"first_frame_at_ns":...}
// first_frame_ms is from process start to the end of the first drawn frame, and
// first_frame_at_ns the same instant on the system's monotonic clock, so a launcher that
// notes the time of exec can tell the whole cost including loading; frame times
// are the wall time of whole loop iterations (events, update, draw, swap). render_scale is
// the 3D resolution's fraction the run ended at; frame_ms_max the slowest frame after the
// first (a stall the player sees: a shader built mid-play, a level loading) and
// frame_ms_max_at its number, counting the first frame as 1, so a figure can be traced to
// what the game was doing then (a screenshot at that frame shows it).

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace dp::app {

// Frame times in fixed space, however long the game runs: counts in buckets about 1% wide
// from 10 us to 100 s (slower frames land in the last one), with the exact count, sum,
// least and greatest. Percentiles are good to the bucket width.
class FrameTimeHistogram {
public:
    void Add(double ms);
    std::uint64_t Count() const { return count_; }
    double Sum() const { return sum_; }
    double Max() const { return count_ == 0 ? 0.0 : max_; }
    // Nearest rank: the value at fraction q (0..1) of the sorted samples; 0 when empty.
    double Percentile(double q) const;

private:
    static constexpr double kLowestMs = 0.01;
    static constexpr double kGrowth = 1.01;
    static constexpr std::size_t kBuckets = 1621;   // 0.01 ms * 1.01^1620 is just over 100 s
    static std::size_t BucketOf(double ms);
    static double BucketValue(std::size_t bucket);

    std::array<std::uint32_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double sum_ = 0.0;
    double min_ = 0.0;
    double max_ = 0.0;
};

class RunStats {
public:
    using Clock = std::chrono::steady_clock;

    explicit RunStats(Clock::time_point processStart) : start_(processStart) {}

    void FrameDone(Clock::time_point frameBegin, Clock::time_point frameEnd);
    void SetRenderScale(float scale) { renderScale_ = scale; }
    const FrameTimeHistogram& Frames() const { return frames_; }
    std::string Json() const;

    static long PeakResidentKilobytes();
    // The value at fraction q (0..1) of the sorted samples, nearest rank.
    static double Percentile(std::vector<double> samples, double q);

private:
    Clock::time_point start_;
    double firstFrameMs_ = -1.0;
    long long firstFrameAtNs_ = 0;
    float renderScale_ = 1.0f;
    double slowestAfterFirstMs_ = 0.0;
    std::uint64_t slowestFrame_ = 0;   // 0 until a second frame
    FrameTimeHistogram frames_;
};

}  // namespace dp::app
