#pragma once
// The ads package on scripted SDKs: every ad, consent, analytics and attribution service
// is a scripted stand-in registered with a fresh world, the remote switches are a record
// the test sets, and the UTC clock is one the test moves.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/SourceDir.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/ads/AdsPackage.h"
#include "game/ads/MaxAdsManagerWrapper.h"
#include "game/analytics/HalcyraDataManager.h"
#include "sdk/ads/AdUnitSettings.h"
#include "sdk/ads/ScriptedDirectAdNetwork.h"
#include "sdk/ads/ScriptedMediationSdk.h"
#include "sdk/analytics/ScriptedAnalytics.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"
#include "sdk/attribution/ScriptedAttribution.h"
#include "sdk/consent/ScriptedConsentSdk.h"

namespace dp::game::test {

using sdk::AdFormat;

inline sdk::AdUnitSettings TestUnits() {
    sdk::AdUnitSettings units;
    units.mediation = {"secret-sdk-key", "med-inter", "med-rewarded", "med-banner", "med-mrec", "med-appopen"};
    units.direct.interstitial = {"inter-A", "inter-B", "inter-C"};
    units.direct.rewarded = {"rewarded-A", "rewarded-B"};
    units.direct.rewardedInterstitial = {"rewinter-A", "rewinter-B"};
    units.direct.appOpen = {"appopen-A", "appopen-B"};
    units.direct.banner = {"banner-A", "banner-B"};
    units.direct.mrec = {"mrec-A", "mrec-B"};
    return units;
}

inline std::filesystem::path SourceDir() { return ::dp::test::SourceDir(); }

using TempDir = ::dp::test::TempDir;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        mediation = std::make_shared<sdk::ScriptedMediationSdk>();
        direct = std::make_shared<sdk::ScriptedDirectAdNetwork>();
        consent = std::make_shared<sdk::ScriptedConsentSdk>();
        attribution = std::make_shared<sdk::ScriptedAttribution>();
        analytics = std::make_shared<sdk::ScriptedAnalytics>();
        platform = std::make_shared<sdk::ScriptedPlatformAnalytics>(world.MainThread().MakeDispatcher());
        ProvideServices();
        world.GetTime().SetUtcClock([this] {
            return utcStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(utcOffsetSeconds));
        });
        // The remote-configuration manager's record, without its fetching behaviour.
        SceneObject& remoteObject = world.CreateObject("HalcyraDataManager");
        remoteObject.SetActive(false);
        world.SurviveSceneLoads(remoteObject);  // the real manager survives loads too
        remote = &remoteObject.AddComponent<HalcyraDataManager>();
        HalcyraDataManager::Instance = remote;
    }

    virtual void ProvideServices() {
        world.Provide<sdk::MediationSdk>(mediation);
        world.Provide<sdk::DirectAdNetwork>(direct);
        world.Provide<sdk::ConsentSdk>(consent);
        world.Provide<sdk::Attribution>(attribution);
        world.Provide<sdk::Analytics>(analytics);
        world.Provide<sdk::PlatformAnalytics>(platform);
    }

    // The package without the consent flow and the local-SDK presentation.
    void BuildPackage(AdsPackageOptions options = {false, false}) {
        BuildAdsPackage(world, TestUnits(), options);
        Frames(1);
    }

    ServerGameData& Switches() { return remote->_ServerGameData; }
    AdsHandler& Facade() { return *AdsHandler::Instance; }
    MaxAdsManagerWrapper& Max() { return *MaxAdsManagerWrapper::Instance; }
    AdsManagerWrapper& Wrapper() { return *AdsManagerWrapper::Instance; }

    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) world.RunFrame(dt);
    }
    // Runs frames for `seconds` of real time (and game time at time scale 1).
    void RunFor(double seconds, float dt = 0.1f) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        Frames(frames, dt);
    }
    // Past the manager's 2-second start delay, then the SDK reports it is ready.
    void InitializeMediation() {
        RunFor(2.2);
        mediation->CompleteInitialization();
    }

    // Settles every pending direct-network load: formats in `fill` load, others fail.
    void SettleDirectLoads(const std::vector<AdFormat>& fill) {
        for (int guard = 0; guard < 100 && direct->PendingLoadCount() > 0; ++guard) {
            const auto requests = direct->LoadRequests();
            const auto& oldest = requests[requests.size() - direct->PendingLoadCount()];
            if (std::find(fill.begin(), fill.end(), oldest.format) != fill.end()) {
                direct->CompleteNextLoad();
            } else {
                direct->FailNextLoad({3, "No fill", "test"});
            }
        }
    }

    // Sends the game to the background and back, as a phone does around another app.
    void ReturnFromBackground() {
        world.SetApplicationPaused(true);
        world.SetApplicationPaused(false);
    }

    std::vector<std::string> DirectLoadIds(AdFormat format) const {
        std::vector<std::string> ids;
        for (const auto& request : direct->LoadRequests())
            if (request.format == format) ids.push_back(request.adUnitId);
        return ids;
    }

    World world;
    LogCapture log;
    std::shared_ptr<sdk::ScriptedMediationSdk> mediation;
    std::shared_ptr<sdk::ScriptedDirectAdNetwork> direct;
    std::shared_ptr<sdk::ScriptedConsentSdk> consent;
    std::shared_ptr<sdk::ScriptedAttribution> attribution;
    std::shared_ptr<sdk::ScriptedAnalytics> analytics;
    std::shared_ptr<sdk::ScriptedPlatformAnalytics> platform;
    HalcyraDataManager* remote = nullptr;
    std::chrono::system_clock::time_point utcStart = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1};
    double utcOffsetSeconds = 0.0;
};

}  // namespace dp::game::test
