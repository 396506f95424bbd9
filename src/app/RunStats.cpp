#include "app/RunStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

namespace dp::app {

void RunStats::FrameDone(Clock::time_point frameBegin, Clock::time_point frameEnd) {
    using Ms = std::chrono::duration<double, std::milli>;
    if (firstFrameMs_ < 0.0) {
        firstFrameMs_ = Ms(frameEnd - start_).count();
        firstFrameAtNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(frameEnd.time_since_epoch()).count();
    }
    frameMs_.push_back(Ms(frameEnd - frameBegin).count());
}

double RunStats::Percentile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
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
    const double total = std::accumulate(frameMs_.begin(), frameMs_.end(), 0.0);
    const double mean = frameMs_.empty() ? 0.0 : total / static_cast<double>(frameMs_.size());
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    j["frames"] = frameMs_.size();
    j["first_frame_ms"] = round2(std::max(firstFrameMs_, 0.0));
    j["fps"] = round2(total > 0.0 ? 1000.0 * static_cast<double>(frameMs_.size()) / total : 0.0);
    j["frame_ms_mean"] = round2(mean);
    j["frame_ms_p99"] = round2(Percentile(frameMs_, 0.99));
    j["peak_rss_kb"] = PeakResidentKilobytes();
    j["first_frame_at_ns"] = firstFrameAtNs_;
    return j.dump();
}

}  // namespace dp::app
