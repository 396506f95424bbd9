#include "app/GameServices.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "app/TrackedPlatformAnalytics.h"
#include "app/TrackedRemoteConfig.h"
#include "base/Text.h"
#include "engine/core/Log.h"
#include "game/ads/LocalAdSdks.h"
#include "game/analytics/SdkServices.h"
#include "sdk/ads/AdProfile.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/analytics/LocalPlatformAnalytics.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/remoteconfig/LocalRemoteConfig.h"

namespace dp::app {

namespace {

Failure Fail(std::string error) { return Failure{std::move(error)}; }

// The profiles on offer, for the error line of an unknown one.
std::string ProfileNames(const std::filesystem::path& adsDir) {
    // Runs while an error is already being reported, so it uses the non-throwing calls: a folder
    // that cannot be read just gives a shorter or empty list.
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(adsDir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        // "ad_units" sits in the same folder but is not offered as a profile. For the others the
        // stem is the name, so "normal.json" is listed as "normal".
        if (path.extension() != ".json" || path.stem() == "ad_units") continue;
        names.push_back(path.stem().string());
    }
    // Directory order is unspecified; sorting keeps the message the same from one machine to the
    // next.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace

Result<GameServices> ProvideGameServices(World& world, const GameServicesOptions& options) {
    const std::filesystem::path adsDir = options.dataRoot / "ads";
    // Non-throwing checks: a name too long or a folder we may not enter is an error line.
    std::error_code ec;
    const bool hasAds = std::filesystem::is_directory(adsDir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return Fail("cannot use data root " + options.dataRoot.string() + ": " + ec.message());
    if (!hasAds)
        return Fail("no ad data in " + options.dataRoot.string() + " (set --data-root to the game's data folder)");
    // Unknown only when nothing has the name: a profile file that is there but cannot be read
    // is reported by its loader, saying why.
    if (sdk::IsValidProfileName(options.adsProfile) &&
        !std::filesystem::exists(std::filesystem::symlink_status(adsDir / (options.adsProfile + ".json"), ec)))
        return Fail("unknown ad profile " + Quoted(options.adsProfile) + " (profiles: " + ProfileNames(adsDir) + ")");

    GameServices services;
    services.work = std::make_shared<SdkWorkTracker>();
    World* w = &world;
    // Event times follow the world's clock, so a run started with --clock writes the same
    // times every time. Only called on the main thread, where events are logged.
    auto clock = [w] { return w->GetTime().UtcNow(); };

    sdk::LocalAnalyticsOptions first;
    first.dataDirectory = options.dataDirectory;
    first.collectorUrl = options.analyticsCollector;
    first.clock = clock;
    first.log = game::WriteSdkLine;
    auto analytics = sdk::LocalAnalytics::Create(std::move(first));
    if (!analytics) return Fail(analytics.error());
    world.Provide<sdk::Analytics>(std::shared_ptr<sdk::Analytics>(std::move(*analytics)));

    sdk::LocalPlatformAnalyticsOptions second;
    second.dataDirectory = options.dataDirectory;
    second.collectorUrl = options.analyticsCollector;
    second.dispatcher = services.work->MakeDispatcher(world.MainThread());
    second.clock = clock;
    second.log = game::WriteSdkLine;
    auto platform = sdk::LocalPlatformAnalytics::Create(std::move(second));
    if (!platform) return Fail(platform.error());
    world.Provide<sdk::PlatformAnalytics>(std::make_shared<TrackedPlatformAnalytics>(
        std::shared_ptr<sdk::PlatformAnalytics>(std::move(*platform)), services.work));

    sdk::LocalAttributionOptions attribution;
    attribution.dataDirectory = options.dataDirectory;
    attribution.collectorUrl = options.analyticsCollector;
    attribution.clock = clock;
    attribution.log = game::WriteSdkLine;
    auto attributionMade = sdk::LocalAttribution::Create(std::move(attribution));
    if (!attributionMade) return Fail(attributionMade.error());
    world.Provide<sdk::Attribution>(std::shared_ptr<sdk::Attribution>(std::move(*attributionMade)));

    sdk::LocalRemoteConfigOptions remote;
    remote.dataDirectory = options.dataDirectory / "remote-config";
    remote.source = options.remoteConfigSource;
    remote.dispatcher = services.work->MakeDispatcher(world.MainThread());
    remote.clock = clock;  // the manager fetches from the main thread
    const bool noSource = options.remoteConfigSource.empty();
    // Without a source every fetch fails at once, by design: the switch record keeps its
    // built-in defaults, and a line per failed fetch would only be noise.
    remote.log = [noSource](sdk::SdkLogLevel level, std::string_view message) {
        if (noSource && message.find("no source configured") != std::string_view::npos) return;
        game::WriteSdkLine(level, message);
    };
    auto config = sdk::LocalRemoteConfig::Create(std::move(remote));
    if (!config) return Fail(config.error());
    world.Provide<sdk::RemoteConfig>(std::make_shared<TrackedRemoteConfig>(*config, services.work));

    game::LocalAdSdkOptions ads;
    ads.adsDataDirectory = adsDir;
    ads.profileName = options.adsProfile;
    ads.dataDirectory = options.dataDirectory;
    ads.consentRegion = options.consentRegion;
    auto adSdks = game::ProvideLocalAdSdks(world, ads);
    if (!adSdks) return Fail(adSdks.error());

    services.review = std::make_shared<sdk::LocalReviewSdk>(sdk::LocalReviewSettings{}, world.MainThread().MakeDispatcher());
    world.Provide<sdk::ReviewSdk>(services.review);
    return services;
}

}  // namespace dp::app
