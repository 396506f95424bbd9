#pragma once
// Holds the advertising switches. Starts with the record placed in the scene and, once per
// run, replaces it with the remote value "AdsData".
//
// Its scene object is activated by FbAnalytics once the platform dependency check is over.
// Then: first frame -> `delayRemote` seconds -> activate what an earlier run fetched -> fetch
// -> activate again -> ApplyChanges. So a run applies this run's fetch when it succeeds, and
// an earlier run's value when it does not. Every change of the record happens on the main
// thread (SDK continuations come back through the world's main-thread queue).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/analytics/ServerGameData.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace dp::game {

class HalcyraDataManager : public Component {
public:
    static inline Ref<HalcyraDataManager> Instance;  // the single, scene-surviving manager

    ServerGameData _ServerGameData;   // the switches in force; replaced whole by ApplyChanges
    bool debugDefaultString = false;  // write the scene record after the first activation
    bool debugChangeString = false;   // write each applied remote record
    std::string defaultValues;        // JSON of the scene record, taken on the first frame

    // Delayed call target: settings, then activation of the earlier run's fetch.
    void InitializeRemoteConfig();
    // Starts this run's fetch and the routine that waits for it.
    void FetchConfigData();
    // Waits, testing once per frame, for the fetch; then activates it and applies.
    Routine FetchRemoteConfigData();
    // Replaces the record with the active "AdsData" value, if there is a usable one.
    void ApplyChanges();

    std::string ComponentName() const override { return "HalcyraDataManager"; }

protected:
    void OnCreate() override;
    void Start() override;

private:
    sdk::RemoteConfigTask fetchTask;
    bool isFirebaseInitialized = false;  // the first activation has completed
    sdk::RemoteConfig* firebaseRemoteConfig = nullptr;
    float delayRemote = 2.0f;  // seconds of scaled game time after the first frame
};

}  // namespace dp::game
