// Feeds arbitrary text to the ad profile reader: it refuses with one line naming the
// source, or gives a profile whose numbers are finite and within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "sdk/ads/AdProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using dp::fuzz::Check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = dp::sdk::AdProfile::Parse(text, "fuzz.json");
    if (!result.ok()) {
        Check(dp::fuzz::OneLine(result.error()));
        Check(result.error().rfind("fuzz.json", 0) == 0);
        return 0;
    }
    const dp::sdk::AdProfile& p = result.value();
    for (const double fill : p.fill) Check(fill >= 0.0 && fill <= 1.0);
    for (const auto& range : {p.latency, p.initLatency}) {
        Check(std::isfinite(range.minMs) && std::isfinite(range.maxMs) && range.minMs >= 0.0 && range.minMs <= range.maxMs);
    }
    for (const auto& ecpm : p.ecpm) Check(std::isfinite(ecpm.max) && ecpm.min >= 0.0 && ecpm.min <= ecpm.max);
    for (const auto& timing : p.timing) {
        Check(std::isfinite(timing.countdownSeconds) && timing.countdownSeconds >= 0.0);
        Check(std::isfinite(timing.closeAfterSeconds) && timing.closeAfterSeconds >= 0.0);
    }
    Check(std::isfinite(p.bannerRefreshSeconds) && p.bannerRefreshSeconds > 0.0);
    Check(!p.networks.empty() && !p.loadErrors.empty());
    return 0;
}
