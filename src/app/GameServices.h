#pragma once
// Starts the SDK stand-ins the game runs with and registers each as a world service (see
// game/analytics/SdkServices.h and game/ads/LocalAdSdks.h): both analytics services and
// attribution writing their event files in the data directory (and posting to the
// collector when one is set), the remote configuration, the local ad and consent SDKs
// with their ad profile, and the review sheet. Continuations come back on the main thread;
// the work tracker counts what is still under way on an SDK thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/SdkWorkTracker.h"
#include "base/Result.h"
#include "engine/core/World.h"
#include "sdk/review/LocalReviewSdk.h"

namespace dp::app {

struct GameServicesOptions {
    std::filesystem::path dataDirectory;  // event files, remote values, consent answer
    std::filesystem::path dataRoot;       // the game's data folder (holds ads/)
    std::string adsProfile = "normal";    // a file ads/<profile>.json under dataRoot
    std::string remoteConfigSource;       // URL or file; empty: no fetch, the built-in record stays
    std::string analyticsCollector;       // URL; empty: files only
    std::string consentRegion = "other";  // "eea": the consent form is required
};

struct GameServices {
    std::shared_ptr<SdkWorkTracker> work;
    std::shared_ptr<sdk::LocalReviewSdk> review;
};

// Fails with one line naming the file or setting at fault.
Result<GameServices> ProvideGameServices(World& world, const GameServicesOptions& options);

}  // namespace dp::app
