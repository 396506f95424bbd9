#pragma once
// A headless run of the game's real scenes for scenario tests: the engine systems a
// player's run has (physics, audio on the silent backend, animation, input, widgets),
// an in-memory key-value store, and scripted stand-ins for the analytics and ad SDKs
// so a test can make a rewarded advertisement available and have it earned.
// Frames advance with a fixed delta. Start() begins where a player does, at the loading
// scene; Open() goes straight into a level; OpenScene() into any scene, as --scene does.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/analytics/ServerGameData.h"
#include "game/gameplay/GameController.h"
#include "sdk/ads/ScriptedDirectAdNetwork.h"
#include "sdk/ads/ScriptedMediationSdk.h"
#include "sdk/analytics/ScriptedPlatformAnalytics.h"
#include "sdk/review/ScriptedReviewSdk.h"

namespace dp::test {

class GamePlayRun {
public:
    static constexpr float kDeltaSeconds = 0.02f;
    static constexpr const char* kRewardedUnit = "test-rewarded-unit";

    // Every scene of the game, as the app registers them, or "GamePlay" alone (to see
    // what a scene load that cannot happen does).
    enum class Scenes { All, GamePlayOnly };
    explicit GamePlayRun(Scenes scenes = Scenes::All);
    ~GamePlayRun();

    // Loads the scene as a player arrives at it: "CurrentLevel" and "Selected" as given.
    void Open(int currentLevel, int selected = 0);
    // The loading scene, as a plain start of the game; runs its first frame.
    void Start();
    // Any scene, with the persistent managers built first as a start that skips loading.
    void OpenScene(const std::string& name);
    // The consent service of the real game, answering for `region`, keeping its answer in `dataDirectory`.
    void UseLocalConsent(const std::filesystem::path& dataDirectory, const std::string& region);
    // The remote switch record the screens read, planted for the test to set.
    game::ServerGameData& Switches();
    const std::string& Scene() const { return world.ActiveSceneName(); }
    void Frames(int count);
    void Seconds(double seconds);  // as many fixed frames as cover this much real time

    bool Visible(const std::string& name) const;  // an active object with this name exists
    std::string TextOf(const std::string& name) const;
    bool Press(const std::string& name);           // presses a visible button by name
    // Plays a tutorial step from the keyboard as its prompt asks: a swim with the stick, a
    // look round, DOWN held to the pool's floor, UP held to the water line, a jump played
    // out. Keys reach the game through the on-screen controls, as a player's do.
    void PlayTutorialStep(int step);
    game::GameController& Controller() const;

    // Brings the mediation SDK up and makes one rewarded ad ready.
    void MakeRewardedReady();
    // The shown rewarded ad reports its reward; the callback runs on the next frame.
    void EarnReward();
    int RewardedShows() const;
    std::vector<std::string> LevelEvents() const;  // second-service events, in order
    bool RectShown() const;                        // the last medium-rectangle call was a show

    World world;
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<sdk::ScriptedPlatformAnalytics> platform;
    std::shared_ptr<sdk::ScriptedMediationSdk> mediation;
    std::shared_ptr<sdk::ScriptedDirectAdNetwork> direct;
    std::shared_ptr<sdk::ScriptedReviewSdk> review;
    LogCapture log;

private:
    bool mediationUp_ = false;
};

}  // namespace dp::test
