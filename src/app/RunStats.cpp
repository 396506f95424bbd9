/*
 * Collects frame times and turns them into one JSON line. FrameDone feeds each duration to a
 * histogram whose bucket edges grow by a constant factor, and notes the first and slowest frames
 * beside it. Json only reads that state, so it can be called at any point, even before a frame is
 * drawn.
 */
#include "app/RunStats.h"

#include <algorithm>
#include <cmath>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

namespace dp::app {

std::size_t FrameTimeHistogram::BucketOf(double ms) {
    // The negated test sends NaN to bucket 0 as well, where the logarithm would give no usable
    // index.
    if (!(ms > kLowestMs)) return 0;
    // Counts how many 1% steps lie above 0.01 ms: 0.02 ms gives ln 2 / ln 1.01 = 69.66, so bucket
    // 69.
    const double index = std::floor(std::log(ms / kLowestMs) / std::log(kGrowth));
    return static_cast<std::size_t>(std::min(index, static_cast<double>(kBuckets - 1)));
}

double FrameTimeHistogram::BucketValue(std::size_t bucket) {
    // The middle of the bucket (geometrically), so the error is half a bucket either way.
    return kLowestMs * std::pow(kGrowth, static_cast<double>(bucket) + 0.5);
}

void FrameTimeHistogram::Add(double ms) {
    if (!std::isfinite(ms)) return;
    ms = std::max(ms, 0.0);
    std::uint32_t& bucket = buckets_[BucketOf(ms)];
    // A full bucket stays at its top value, since wrapping to 0 would wreck the percentiles.
    if (bucket != UINT32_MAX) ++bucket;
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    ++count_;
    sum_ += ms;
}

double FrameTimeHistogram::Percentile(double q) const {
    if (count_ == 0) return 0.0;
    // Ranks are taken against the sum of the buckets, not count_, which keeps rising once a bucket
    // is full.
    std::uint64_t total = 0;
    for (std::uint32_t n : buckets_) total += n;
    const double rank = std::max(1.0, std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(total)));
    // The ends are known exactly.
    if (rank <= 1.0) return min_;
    if (rank >= static_cast<double>(total)) return max_;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i + 1 < kBuckets; ++i) {
        seen += buckets_[i];
        // The bucket's middle may lie outside what was measured: if every sample is 0.02 ms the
        // middle is about 0.01997, and the clamp gives back 0.02.
        if (static_cast<double>(seen) >= rank) return std::clamp(BucketValue(i), min_, max_);
    }
    return max_;   // in the open-ended last bucket
}

void RunStats::FrameDone(Clock::time_point frameBegin, Clock::time_point frameEnd) {
    using Ms = std::chrono::duration<double, std::milli>;
    // A negative value marks that no frame has ended yet, so this block runs for the first one.
    if (firstFrameMs_ < 0.0) {
        firstFrameMs_ = Ms(frameEnd - start_).count();
        firstFrameAtNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(frameEnd.time_since_epoch()).count();
    }
    const double ms = Ms(frameEnd - frameBegin).count();
    frames_.Add(ms);
    // The first frame carries the start-up; a hitch a player sees comes later.
    if (frames_.Count() > 1 && ms > slowestAfterFirstMs_) {
        slowestAfterFirstMs_ = ms;
        // Count() already includes this frame because Add ran above. On a tie the earlier frame
        // stays.
        slowestFrame_ = frames_.Count();
    }
}

double RunStats::Percentile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    // Five samples at q 0.5 give ceil(2.5) = rank 3, index 2. At q 0 the rank is 0 and is lifted
    // to 1 below.
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(samples.size()));
    const auto index = static_cast<std::size_t>(std::max(1.0, rank)) - 1;
    return samples[std::min(index, samples.size() - 1)];
}

long RunStats::PeakResidentKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    return usage.ru_maxrss;  // kilobytes on Linux
}

std::string RunStats::Json() const {
    nlohmann::ordered_json j;
    const double total = frames_.Sum();
    const auto count = frames_.Count();
    const double mean = count == 0 ? 0.0 : total / static_cast<double>(count);
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    j["frames"] = count;
    // With no frame drawn the -1 marker is still there and is shown as 0.
    j["first_frame_ms"] = round2(std::max(firstFrameMs_, 0.0));
    j["fps"] = round2(total > 0.0 ? 1000.0 * static_cast<double>(count) / total : 0.0);
    j["frame_ms_mean"] = round2(mean);
    j["frame_ms_p99"] = round2(frames_.Percentile(0.99));
    j["frame_ms_max"] = round2(slowestAfterFirstMs_);
    j["frame_ms_max_at"] = slowestFrame_;
    j["peak_rss_kb"] = PeakResidentKilobytes();
    j["render_scale"] = round2(renderScale_);
    j["first_frame_at_ns"] = firstFrameAtNs_;
    return j.dump();
}

}  // namespace dp::app
