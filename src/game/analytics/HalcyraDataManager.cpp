#include "game/analytics/HalcyraDataManager.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/analytics/SdkServices.h"

namespace dp::game {
namespace {

constexpr const char* kAdsDataKey = "AdsData";

}  // namespace

void HalcyraDataManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    Instance = this;
    GetWorld().SurviveSceneLoads(GetObject());
}

void HalcyraDataManager::Start() {
    defaultValues = _ServerGameData.ToJson();
    CallAfter(delayRemote, [this] { InitializeRemoteConfig(); });
}

void HalcyraDataManager::InitializeRemoteConfig() {
    firebaseRemoteConfig = FindSdkService<sdk::RemoteConfig>(GetWorld(), "HalcyraDataManager");
    if (firebaseRemoteConfig == nullptr) return;  // the scene record stays for the run

    sdk::RemoteConfigSettings settings;
    settings.fetchTimeout = std::chrono::milliseconds(0);
    settings.minimumFetchInterval = std::chrono::milliseconds(0);
    firebaseRemoteConfig->SetConfigSettings(settings);

    // Continuations run on the main thread but may arrive after this manager is gone.
    Ref<HalcyraDataManager> self(this);
    firebaseRemoteConfig->Activate([self](const sdk::RemoteConfigOperation&) {
        HalcyraDataManager* manager = self.Get();
        if (manager == nullptr) return;
        // Whatever the outcome: an activation that fails leaves the earlier values in force.
        manager->isFirebaseInitialized = true;
        manager->FetchConfigData();
        if (manager->debugDefaultString) Log::Error("Default Config: " + manager->defaultValues);
    });
}

void HalcyraDataManager::FetchConfigData() {
    if (firebaseRemoteConfig == nullptr) return;
    fetchTask = firebaseRemoteConfig->Fetch(std::chrono::milliseconds(0));
    StartRoutine(FetchRemoteConfigData());
}

Routine HalcyraDataManager::FetchRemoteConfigData() {
    // Success, error and cancellation all end the wait: a failed fetch still applies
    // whatever an earlier run left active.
    co_await WaitUntil([this] { return !fetchTask || fetchTask->IsCompleted(); });
    if (firebaseRemoteConfig == nullptr) co_return;
    Ref<HalcyraDataManager> self(this);
    firebaseRemoteConfig->Activate([self](const sdk::RemoteConfigOperation&) {
        if (HalcyraDataManager* manager = self.Get()) manager->ApplyChanges();
    });
}

void HalcyraDataManager::ApplyChanges() {
    if (!isFirebaseInitialized || firebaseRemoteConfig == nullptr) return;
    const std::string text = firebaseRemoteConfig->GetString(kAdsDataKey);
    if (text.empty()) return;
    Result<ServerGameData> parsed = ServerGameData::Parse(text);
    if (!parsed) {
        Log::Error(std::string("HalcyraDataManager: remote \"") + kAdsDataKey +
                   "\" refused, switches unchanged: " + parsed.error());
        return;
    }
    _ServerGameData = *parsed;
    if (debugChangeString) Log::Error("Firebase Config: " + _ServerGameData.ToJson());
}

}  // namespace dp::game
