#pragma once
// How the local ad SDKs behave: load latency, fill per format, errors, revenue and the
// full-screen countdowns. Read from data/ads/<profile>.json; the shipped profiles are
// "normal", "nofill", "alwaysfill" and "flaky".

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdFormat.h"
#include "base/Result.h"

namespace dp::sdk {

struct AdLatencyRange {
    double minMs = 0.0;
    double maxMs = 0.0;
};

struct AdErrorSpec {
    int code = 0;
    std::string message;
};

struct EcpmRangeUsd {  // revenue per thousand impressions, US dollars
    double min = 0.0;
    double max = 0.0;
};

struct FullScreenTiming {
    double countdownSeconds = 5.0;  // a rewarded ad must run this long to earn its reward
    double closeAfterSeconds = 5.0;  // the close button appears after this long
};

// Behaviour of one ad-unit id that differs from its format's.
struct AdUnitOverride {
    std::optional<double> fill;                // probability 0..1
    std::optional<AdErrorSpec> error;          // the error its failed loads report
    std::optional<AdLatencyRange> latency;
};

struct AdProfile {
    std::string name;
    std::uint64_t seed = 1;
    AdLatencyRange initLatency{200.0, 200.0};  // mediation SDK initialisation
    AdLatencyRange latency{300.0, 1500.0};
    std::array<double, kAdFormatCount> fill{};
    std::array<EcpmRangeUsd, kAdFormatCount> ecpm{};
    std::array<FullScreenTiming, kAdFormatCount> timing{};
    std::vector<AdErrorSpec> loadErrors;  // a failed load reports one of these
    std::vector<std::string> networks;    // the serving network is drawn from these
    std::string currency = "USD";
    double bannerRefreshSeconds = 30.0;   // a visible banner or rectangle is paid again this often
    std::map<std::string, AdUnitOverride, std::less<>> overrides;  // by ad-unit id

    double FillFor(AdFormat format, std::string_view adUnitId) const;
    AdLatencyRange LatencyFor(std::string_view adUnitId) const;
    const AdUnitOverride* OverrideFor(std::string_view adUnitId) const;

    // `source` names the text in error messages (usually the file path).
    static Result<AdProfile> Parse(std::string_view jsonText, std::string_view source);
    static Result<AdProfile> LoadFile(const std::filesystem::path& path);
    // Reads <adsDataDir>/<profileName>.json. The name comes from the command line, so it
    // must be a plain word (letters, digits, '_' and '-'): it can never leave the folder.
    static Result<AdProfile> LoadNamed(const std::filesystem::path& adsDataDir, std::string_view profileName);
};

bool IsValidProfileName(std::string_view profileName);

}  // namespace dp::sdk
