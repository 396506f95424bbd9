/*
 * Reads the ad profile and unit settings, then builds the SDKs and registers them with the world.
 * Everything that can return a failure comes before the first Provide, so a failed call registers
 * nothing.
 */
#include "game/ads/LocalAdSdks.h"

#include "engine/core/Log.h"
#include "game/ads/LocalAdSdkSystem.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {

// The callbacks keep a plain pointer to the world, so the world must outlive every SDK given this
// host.
sdk::AdSdkHost MakeAdSdkHost(World& world) {
    sdk::AdSdkHost host;
    host.dispatcher = world.MainThread().MakeDispatcher();
    World* w = &world;
    host.onAppBackground = [w] { w->SetPaused(PauseReason::FullScreenAd, true); };
    host.onAppForeground = [w] { w->SetPaused(PauseReason::FullScreenAd, false); };
    host.log = WriteSdkLine;
    return host;
}

Result<LocalAdSdks> ProvideLocalAdSdks(World& world, const LocalAdSdkOptions& options) {
    auto profile = sdk::AdProfile::LoadNamed(options.adsDataDirectory, options.profileName);
    if (!profile) return Failure{profile.error()};
    const auto unitsPath =
        options.adUnitsFile.empty() ? options.adsDataDirectory / "ad_units.json" : options.adUnitsFile;
    auto units = sdk::AdUnitSettings::LoadFile(unitsPath);
    if (!units) return Failure{units.error()};

    LocalAdSdks sdks;
    // Mediation copies the profile and the direct network then moves it, so this order matters.
    // Both get the same seed.
    sdks.mediation = std::make_shared<sdk::LocalMediationSdk>(profile.value(), MakeAdSdkHost(world), options.seed);
    sdks.direct = std::make_shared<sdk::LocalDirectAdNetwork>(std::move(profile).value(), MakeAdSdkHost(world),
                                                              options.seed);
    sdk::LocalConsentSettings consent;
    consent.dataDirectory = options.dataDirectory;
    consent.region = options.consentRegion;
    consent.offline = options.consentOffline;
    sdks.consent = std::make_shared<sdk::LocalConsentSdk>(consent, world.MainThread().MakeDispatcher());
    // A storage problem is only logged; the consent service is still registered.
    if (const std::string problem = sdks.consent->StorageProblem(); !problem.empty()) Log::Error("consent: " + problem);
    sdks.units = std::make_shared<sdk::AdUnitSettings>(std::move(units).value());

    world.Provide<sdk::MediationSdk>(sdks.mediation);
    world.Provide<sdk::DirectAdNetwork>(sdks.direct);
    world.Provide<sdk::ConsentSdk>(sdks.consent);
    world.Provide<sdk::AdUnitSettings>(sdks.units);
    // Added once even if this runs again for the same world; a second system would tick the clocks
    // twice per frame.
    if (world.GetSystem<LocalAdSdkSystem>() == nullptr) world.AddSystem<LocalAdSdkSystem>();
    return sdks;
}

}  // namespace dp::game
