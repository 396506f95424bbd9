/*
 * Sets up a world with engine systems, an in-memory store and scripted services, then lets a test
 * load scenes in it and step them frame by frame. The constructor provides the services before a
 * scene is loaded; the loading methods then run one frame so that first-frame set-up is done when
 * they return. Both waiting and simulated key holds go through Frames, so game time moves only
 * when a test asks. The scripted objects are shared between the world and this class: the game
 * calls them through their interfaces, while the helpers feed them events and read back their
 * recorded calls.
 */
#include "scenarios/GamePlayRun.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/ControlBindings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsHandler.h"
#include "game/analytics/HalcyraDataManager.h"
#include "game/gameplay/SoundManager.h"
#include "game/scenes/GameControls.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/Scenes.h"
#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdUnitSettings.h"
#include "sdk/analytics/ScriptedAnalytics.h"
#include "sdk/attribution/ScriptedAttribution.h"
#include "sdk/consent/LocalConsentSdk.h"

namespace dp::test {

namespace {

// The mediation entry for rewarded ads is kRewardedUnit itself, the same id MakeRewardedReady and
// EarnReward pass to the scripted SDK. The two must stay equal, or a test would ready one unit
// while the game is configured with another.
std::shared_ptr<sdk::AdUnitSettings> TestUnits() {
    auto units = std::make_shared<sdk::AdUnitSettings>();
    units->mediation = {"test-key", "test-inter", GamePlayRun::kRewardedUnit, "test-banner", "test-mrec", "test-open"};
    units->direct.interstitial = {"d-inter"};
    units->direct.rewarded = {"d-rewarded"};
    units->direct.rewardedInterstitial = {"d-rewarded-inter"};
    units->direct.appOpen = {"d-open"};
    units->direct.banner = {"d-banner"};
    units->direct.mrec = {"d-mrec"};
    return units;
}

}  // namespace

GamePlayRun::GamePlayRun(Scenes scenes) {
    Log::SetStderrEnabled(false);
    world.AddSystem<Input>();
    world.AddSystem<UiSystem>();
    world.AddSystem<ControlBindings>(game::GameControlBindings());
    world.AddSystem<PhysicsWorld>();
    world.AddSystem<AudioSystem>(std::make_unique<SilentAudioBackend>());
    world.AddSystem<AnimationSystem>();
    // Kept as a member as well as provided, so a test can plant progress before Open and read what
    // the game stored afterwards.
    store = std::shared_ptr<KeyValueStore>(KeyValueStore::OpenInMemory());
    world.Provide<KeyValueStore>(store);
    platform = std::make_shared<sdk::ScriptedPlatformAnalytics>();
    world.Provide<sdk::PlatformAnalytics>(platform);
    mediation = std::make_shared<sdk::ScriptedMediationSdk>();
    world.Provide<sdk::MediationSdk>(mediation);
    direct = std::make_shared<sdk::ScriptedDirectAdNetwork>();
    world.Provide<sdk::DirectAdNetwork>(direct);
    world.Provide<sdk::AdUnitSettings>(TestUnits());
    world.Provide<sdk::Analytics>(std::make_shared<sdk::ScriptedAnalytics>());
    world.Provide<sdk::Attribution>(std::make_shared<sdk::ScriptedAttribution>());
    review = std::make_shared<sdk::ScriptedReviewSdk>();
    world.Provide<sdk::ReviewSdk>(review);
    if (scenes == Scenes::All) {
        game::RegisterGameScenes(world);
    } else {
        world.RegisterScene("GamePlay", 4, [](World& w) { game::BuildGamePlayScene(w); });
    }
}

GamePlayRun::~GamePlayRun() = default;

// Writes both keys before loading, because the controller picks level and dolphin from the store
// during set-up. Other keys are left alone, so a test may set "UnlockedLevels" or "Total Coins"
// first. Values are not range-checked here.
void GamePlayRun::Open(int currentLevel, int selected) {
    store->SetInt("CurrentLevel", currentLevel);
    store->SetInt("Selected", selected);
    if (!world.LoadSceneNow("GamePlay")) throw std::runtime_error("GamePlay scene is not registered");
    Frames(1);  // the controller's first frame: the set-up
}

void GamePlayRun::Start() {
    if (!world.LoadSceneNow("Loading")) throw std::runtime_error("the loading scene is not registered");
    Frames(1);
}

void GamePlayRun::OpenScene(const std::string& name) {
    game::BuildPersistentManagers(world);
    if (!world.LoadSceneNow(name)) throw std::runtime_error("no scene " + name);
    Frames(1);
}

void GamePlayRun::UseLocalConsent(const std::filesystem::path& dataDirectory, const std::string& region) {
    sdk::LocalConsentSettings settings;
    settings.dataDirectory = dataDirectory;
    settings.region = region;
    world.Provide<sdk::ConsentSdk>(std::make_shared<sdk::LocalConsentSdk>(settings, world.MainThread().MakeDispatcher()));
}

game::ServerGameData& GamePlayRun::Switches() {
    if (!game::HalcyraDataManager::Instance) {
        // The remote-configuration manager's record, without its fetching; it survives loads as the real one does.
        SceneObject& object = world.CreateObject("PlantedRemoteRecord");
        // Made inactive before the component is added, so the component never sits on an active
        // object; that is also why Instance is assigned by hand below.
        object.SetActive(false);
        world.SurviveSceneLoads(object);
        game::HalcyraDataManager::Instance = &object.AddComponent<game::HalcyraDataManager>();
    }
    return game::HalcyraDataManager::Instance->_ServerGameData;
}

// The delta handed to the world is the same whatever the time scale, so frames still pass while
// the game is paused. A count of zero or less runs nothing.
void GamePlayRun::Frames(int count) {
    for (int i = 0; i < count; ++i) world.RunFrame(kDeltaSeconds);
}

// Rounds to the nearest whole frame rather than truncating: 2.1 s gives 105 frames, and anything
// under half a frame gives none.
void GamePlayRun::Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDeltaSeconds))); }

bool GamePlayRun::Visible(const std::string& name) const { return world.Find(name) != nullptr; }

// Returns a marker naming the object instead of failing, so a mismatch explains itself and a test
// can also compare against the marker to prove that a text is hidden.
std::string GamePlayRun::TextOf(const std::string& name) const {
    SceneObject* object = world.Find(name);
    if (object == nullptr) return "<hidden: " + name + ">";
    const Text* text = object->GetComponent<Text>();
    return text != nullptr ? text->text : "<no text: " + name + ">";
}

// Only delivers the press. Callers run a frame or more afterwards before checking its effect.
bool GamePlayRun::Press(const std::string& name) { return PressButton(world, name) == PressResult::Pressed; }

void GamePlayRun::PlayTutorialStep(int step) {
    // Each key held a little past what its step asks: a 3 s swim, a 30 degree look (the
    // look keys turn 120 degrees a second), 5 m down and back up at 4 m a second, a 1 s leap.
    static constexpr struct {
        Key key;
        double holdSeconds;
        double afterSeconds;
    } kSteps[] = {{Key::D, 3.2, 0.1}, {Key::L, 0.5, 0.1}, {Key::C, 1.4, 0.1}, {Key::R, 1.4, 0.1}, {Key::Space, 0.1, 1.1}};
    // Checked before any key goes down, so a bad step leaves the input untouched.
    if (step < 0 || step >= static_cast<int>(std::size(kSteps))) throw std::runtime_error("no such tutorial step");
    Input& input = *world.GetSystem<Input>();
    input.PressKey(kSteps[step].key);
    Seconds(kSteps[step].holdSeconds);
    input.ReleaseKey(kSteps[step].key);
    Seconds(kSteps[step].afterSeconds);
}

// Looks the controller up at each call. Fetch it again after a scene load, since the reloaded
// scene has its own.
game::GameController& GamePlayRun::Controller() const {
    if (!game::GameController::instance) throw std::runtime_error("no GameController");
    return *game::GameController::instance;
}

void GamePlayRun::MakeRewardedReady() {
    // Only the first call in a run spends time: 105 frames plus 2, or 2.14 s. Later calls just
    // mark the unit ready.
    if (!mediationUp_) {
        // The mediation manager starts its SDK two seconds of play after its first frame.
        const float scale = world.GetTime().TimeScale();
        // The manager's wait counts play time, so it would not end on a paused or finished screen
        // where the scale is 0. The scale found on entry is put back afterwards.
        world.GetTime().SetTimeScale(1.0f);
        Seconds(2.1);
        mediation->CompleteInitialization();
        Frames(2);
        world.GetTime().SetTimeScale(scale);
        mediationUp_ = true;
    }
    mediation->SetReady(sdk::AdFormat::Rewarded, kRewardedUnit, true);
}

void GamePlayRun::EarnReward() {
    mediation->DeliverReward(kRewardedUnit);
    Frames(2);
}

int GamePlayRun::RewardedShows() const { return static_cast<int>(mediation->CallsOf("ShowRewardedAd").size()); }

// Keeps the events whose name starts with "Level"; rfind with position 0 can match only at the
// start of the name.
std::vector<std::string> GamePlayRun::LevelEvents() const {
    std::vector<std::string> out;
    for (const auto& e : platform->Events())
        if (e.name.rfind("Level", 0) == 0) out.push_back(e.name);
    return out;
}

// Replays the recorded calls in order so that the last show or hide decides. With neither recorded
// the answer is false.
bool GamePlayRun::RectShown() const {
    bool shown = false;
    for (const auto& call : mediation->Calls()) {
        if (call.operation == "ShowMRec") shown = true;
        if (call.operation == "HideMRec") shown = false;
    }
    return shown;
}

}  // namespace dp::test
