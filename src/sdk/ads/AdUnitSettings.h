#pragma once
// The ad-unit ids and the mediation SDK key the game passes to the two ad sources. They
// are account configuration, read from a settings file (data/ads/ad_units.json by
// default), never written in code and never logged.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace dp::sdk {

struct MediationUnitIds {
    std::string sdkKey;
    std::string interstitial;
    std::string rewarded;
    std::string banner;
    std::string mrec;
    std::string appOpen;
};

// Each list is tried in order by its unit; every list holds at least one id.
struct DirectUnitIds {
    std::vector<std::string> interstitial;
    std::vector<std::string> rewarded;
    std::vector<std::string> rewardedInterstitial;
    std::vector<std::string> appOpen;
    std::vector<std::string> banner;
    std::vector<std::string> mrec;
};

struct AdUnitSettings {
    MediationUnitIds mediation;
    DirectUnitIds direct;

    // Every id and the key, for redaction checks.
    std::vector<std::string> AllSecrets() const;

    static Result<AdUnitSettings> Parse(std::string_view jsonText, std::string_view source);
    static Result<AdUnitSettings> LoadFile(const std::filesystem::path& path);
};

}  // namespace dp::sdk
