#pragma once
// Sets up the local ad and consent SDKs as world services (sdk::MediationSdk,
// sdk::DirectAdNetwork, sdk::ConsentSdk and the sdk::AdUnitSettings they are asked with),
// with a host that continues on the world's main thread, maps a full-screen ad to the
// application going to the background and back, and writes the SDKs' diagnostics to the
// engine log. Adds the LocalAdSdkSystem that ticks them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "sdk/ads/AdSdkHost.h"
#include "sdk/ads/AdUnitSettings.h"
#include "base/Result.h"
#include "sdk/ads/LocalDirectAdNetwork.h"
#include "sdk/ads/LocalMediationSdk.h"
#include "sdk/consent/LocalConsentSdk.h"

namespace dp::game {

struct LocalAdSdkOptions {
    std::filesystem::path adsDataDirectory;  // holds the ad profiles and ad_units.json
    std::string profileName = "normal";
    // Ad-unit ids and SDK key; empty: <adsDataDirectory>/ad_units.json (test account values).
    std::filesystem::path adUnitsFile;
    std::filesystem::path dataDirectory;  // where the consent answer is kept
    std::string consentRegion = "other";  // "EEA" requires consent
    bool consentOffline = false;
    std::optional<std::uint64_t> seed;
};

struct LocalAdSdks {
    std::shared_ptr<sdk::LocalMediationSdk> mediation;
    std::shared_ptr<sdk::LocalDirectAdNetwork> direct;
    std::shared_ptr<sdk::LocalConsentSdk> consent;
    std::shared_ptr<sdk::AdUnitSettings> units;
};

sdk::AdSdkHost MakeAdSdkHost(World& world);
// Fails, naming the file, when the profile or the ad-unit settings cannot be read.
Result<LocalAdSdks> ProvideLocalAdSdks(World& world, const LocalAdSdkOptions& options);

}  // namespace dp::game
