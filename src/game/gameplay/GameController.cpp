/*
 * Runs one play session from set-up to result. Start picks the dolphin and level from the
 * key-value store, and the InstructionTime routine then opens play. From there, finished tasks
 * lead through TaskCompleted into the two completion routines, while an empty health bar leads to
 * GameOver. Both paths meet in outcome_, which lets the first result win and which RevivePlayer
 * alone clears. Menus freeze the game by setting the time scale to 0, and the button or reward
 * that leaves them sets it back to 1. Store, sound, ads and analytics are looked up at each use
 * and may be absent, in which case that step is skipped or falls back to a default.
 */
#include "game/gameplay/GameController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"
#include "game/analytics/HalcyraDataManager.h"
#include "game/analytics/SdkServices.h"
#include "game/gameplay/Counters.h"
#include "game/gameplay/MusicVolumes.h"
#include "game/gameplay/SoundManager.h"
#include "game/gameplay/PlayerTriggers.h"
#include "engine/render/HudNavigation.h"
#include "sdk/analytics/PlatformAnalytics.h"

namespace dp::game {

namespace {

constexpr const char* kTasksPrefix = "TASKS : ";
constexpr const char* kTrainerSwimClip = "fem_trainer_swim_01";

// Indexed by the tutorial step that has just become current, so finishing step 0 shows entry 1.
// The range test in OnTutorialEnd has to match the number of entries here.
const char* const kTutorialPrompts[] = {
    "Move the dolphin using the joystick.",
    "You can do free look by draging on the right side of the screen.",
    "Now dive underwater using the down arrow button.",
    "Great! Now surface using the up arrow button.",
    "Awesome! Now jump out of the water using the jump button.",
};
constexpr const char* kTutorialDone = "Congratulations! Now you are a professional dolphin trainer.";

// Gives null both for an empty reference and for an object at the root of the scene, so callers
// need a single check.
SceneObject* ParentOf(const Ref<SceneObject>& object) {
    if (!object) return nullptr;
    Transform* parent = object->GetTransform().Parent();
    return parent != nullptr ? &parent->GetObject() : nullptr;
}

// Shows or hides a text together with the box around it: the fields hold the text object, and its
// parent is the box.
void SetParentActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* parent = ParentOf(object)) parent->SetActive(active);
}

void SetLabel(const Ref<SceneObject>& object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->GetComponent<Text>()) label->SetText(text);
}

// Null when the world has no store; each caller checks and plays on with defaults, without saving.
KeyValueStore* Store(const World& world) { return FindSdkService<KeyValueStore>(world, "GameController"); }

// Returns a copy, so callers can keep it without depending on the manager's lifetime. With no
// manager the answer is a default-constructed record.
ServerGameData CurrentSwitches() {
    // Read at the moment of use: a record fetched mid-level applies to the next menu.
    if (HalcyraDataManager::Instance) return HalcyraDataManager::Instance->_ServerGameData;
    return ServerGameData{};
}

// The level's track at the volume the swim controller gives it, so a level that follows an
// under-water one does not start its music three times as loud; a player who switched the
// music off keeps it off.
void PlayLevelMusic(const AudioClipPtr& clip, float volume) {
    SoundManager* sound = SoundManager::Instance.Get();
    if (sound == nullptr) return;
    sound->PlayMusic(clip, true);
    if (!sound->IsMusicSwitchedOff()) sound->SetMusicVolume(volume);
}

}  // namespace

// --- lifecycle ----------------------------------------------------------------------

void GameController::OnCreate() {
    // A second controller removes itself and leaves instance pointing at the first one.
    if (instance && instance.Get() != this) {
        GetWorld().Destroy(GetObject());
        return;
    }
    instance = this;
}

void GameController::OnDestroy() {
    // The comparison matters when a duplicate is destroyed: without it, the duplicate's end would
    // clear the reference to the controller still in use.
    if (instance.Get() == this) instance.Reset();
}

void GameController::Start() {
    World& world = GetWorld();
    // Pause, failure and completion set the time scale to 0, so a level begins by making sure that
    // time runs.
    world.GetTime().SetTimeScale(1.0f);
    KeyValueStore* store = Store(world);

    CharacterIndex = store != nullptr ? store->GetInt("Selected", 0) : 0;
    if (CharacterIndex < 0 || CharacterIndex >= static_cast<std::int32_t>(Characters.size()) ||
        !Characters[static_cast<std::size_t>(CharacterIndex)]) {
        // A stored choice the scene does not have (fewer dolphins in this build) plays the
        // first dolphin rather than leaving the level without a player.
        Log::Error("Selected dolphin index " + std::to_string(CharacterIndex) +
                   " is out of range; playing dolphin 0.");
        CharacterIndex = 0;
    }
    // Tested again because the fallback to 0 is itself out of range when Characters is empty;
    // Player then keeps whatever the scene assigned.
    if (CharacterIndex < static_cast<std::int32_t>(Characters.size())) {
        if (SceneObject* dolphin = Characters[static_cast<std::size_t>(CharacterIndex)].Get()) {
            dolphin->SetActive(true);
            Player = dolphin;
        }
    }
    if (SceneObject* canvas = HUD_NavigationCanvas.Get())
        if (auto* navigation = canvas->GetComponent<HudNavigation>()) navigation->player = Player;

    PlayerTriggersComp = world.FindObjectOfType<PlayerTriggers>();

    currentLevelIndex = store != nullptr ? store->GetInt("CurrentLevel", 0) : 0;
    if (!HasCurrentLevel()) {
        Log::Error("No levels defined or current level index out of range.");
        // With no levels the start event is still sent, but set-up ends here: no intro routine
        // starts, so isInstructionDone stays false and no drain begins.
        if (levels.empty()) {
            tempVal = currentLevelIndex + 1;
            SendLevelEvent("LevelStart_");
            return;
        }
        // Play the nearest level the scene has instead of a dead scene (a stored index
        // past the end plays the last level). The store is left as it was, so no
        // progress is lost.
        currentLevelIndex = std::clamp(currentLevelIndex, 0, static_cast<std::int32_t>(levels.size()) - 1);
    }
    // One-based and taken after the clamp, so level index 0 reports "LevelStart_1". The win and
    // fail events reuse this number, which keeps them matched to the start event.
    tempVal = currentLevelIndex + 1;
    SendLevelEvent("LevelStart_");
    Levels& level = levels[static_cast<std::size_t>(currentLevelIndex)];
    if (Player && level.PlayerSpawnPoint)
        Player->GetTransform().SetPosition(level.PlayerSpawnPoint->GetTransform().Position());
    if (Instructor && level.InstructorSpawnPoint)
        Instructor->GetTransform().SetPosition(level.InstructorSpawnPoint->GetTransform().Position());
    // Each depth is checked before it is entered, since a trainer without the expected children
    // must leave Instructor_AnimComps empty; later uses test for that.
    if (Instructor && Instructor->GetTransform().ChildCount() > 0) {
        Transform& body = Instructor->GetTransform().GetChild(0);
        if (body.ChildCount() > 0) Instructor_AnimComps = &body.GetChild(0).GetObject();
    }
    SetActive(level.LevelPrefab, true);

    Animator* trainerAnimator = Instructor_AnimComps ? Instructor_AnimComps->GetComponent<Animator>() : nullptr;
    // The trainer is driven by one of two components: ClipPlayer loops or plays the swim clip
    // under water, while the Animator is enabled only for levels above it.
    if (level.IsUnderwater) {
        PlayLevelMusic(UnderwaterMusic, kUnderwaterMusicVolume);
        if (CutSceneCamera) {
            CutSceneCamera->GetTransform().SetLocalPosition({1.48f, 0.94f, 3.4f});
            CutSceneCamera->GetTransform().SetLocalEulerAngles({20.0f, 209.0f, 0.0f});
        }
        if (Instructor_AnimComps) {
            if (auto* clips = Instructor_AnimComps->GetComponent<ClipPlayer>()) {
                clips->SetEnabled(true);
                clips->SetSpeed(kTrainerSwimClip, 0.3f);
                clips->Play(kTrainerSwimClip);
            }
        }
        if (Instructor && Instructor->GetTransform().ChildCount() > 1)
            Instructor->GetTransform().GetChild(1).GetObject().SetActive(false);
    } else {
        PlayLevelMusic(GameplayMusic, kAboveWaterMusicVolume);
        if (trainerAnimator != nullptr) trainerAnimator->SetEnabled(true);
    }

    SetLabel(InstructionText, level.TaskDescription);

    // Level index 0 is the tutorial: it hides the health and task boxes, while the other levels
    // hide the tutorial box and the first hand.
    if (currentLevelIndex != 0) {
        if (!Tutorial_Hands.empty()) SetActive(Tutorial_Hands.front(), false);
        SetParentActive(Tutorial_Txt, false);
    } else {
        InitializeTutorials();
        SetActive(Health_Base, false);
        SetActive(Task_Base, false);
    }

    // Nothing follows the last level, so its completion menu offers no next button. In a scene
    // with a single level, index 0 is both the tutorial and the last level, and both branches
    // apply.
    if (IsLastLevel()) {
        if (Instructor) Instructor->GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        SetActive(NextLevelButton, false);
    }

    SetTaskText();
    SetActive(HUD_NavigationCanvas, false);
    StartRoutine(InstructionTime());
    if (!CurrentSwitches().isGadsMeInArenaAdShow) SetActive(gadsMeIngame, false);
}

// Guards each lookup in levels outside Start. It can turn false during play: NextLevel_btn on the
// last of 10 levels moves the index from 9 to 10, which is no longer a valid entry.
bool GameController::HasCurrentLevel() const {
    return currentLevelIndex >= 0 && currentLevelIndex < static_cast<std::int32_t>(levels.size());
}

bool GameController::IsLastLevel() const {
    return !levels.empty() && currentLevelIndex == static_cast<std::int32_t>(levels.size()) - 1;
}

// Ends the intro after five seconds: the play panel and navigation appear, and the instruction box
// and intro camera go. isInstructionDone must become true here, because HealthDecrease leaves the
// bar alone until it is.
Routine GameController::InstructionTime() {
    co_await WaitSeconds(5.0);
    isInstructionDone = true;
    SetActive(Gameplay_Panel, true);
    SetActive(HUD_NavigationCanvas, true);
    SetParentActive(InstructionText, false);
    SetActive(CutSceneCamera, false);
    // The tutorial level gets its prompt box in place of a health drain, so a player learning the
    // controls does not lose health over time.
    if (currentLevelIndex != 0) {
        StartDrain();
    } else {
        SetParentActive(Tutorial_Txt, true);
    }
    if (IsLastLevel() && Instructor_AnimComps) {
        if (auto* animator = Instructor_AnimComps->GetComponent<Animator>()) animator->SetLayerWeight(1, 1.0f);
    }
}

// --- level flow ---------------------------------------------------------------------

void GameController::SetTaskText() {
    if (!Task_txt || !HasCurrentLevel()) return;
    Task_txt->SetText(kTasksPrefix + std::to_string(levels[static_cast<std::size_t>(currentLevelIndex)].TaskCount));
}

// Counts down the TaskCount of the current entry in levels, which is the controller's own working
// copy of the remaining tasks. With a count of 2, the first call shows 1 and logs, and the second
// reaches 0 and starts the completion sequence.
void GameController::TaskCompleted() {
    if (!HasCurrentLevel()) return;
    if (OutcomeBegun()) {
        Log::Info("Task ignored: the level's outcome is already decided.");
        return;
    }
    Levels& level = levels[static_cast<std::size_t>(currentLevelIndex)];
    level.TaskCount -= 1;
    SetTaskText();
    if (level.TaskCount <= 0) {
        PlaySfx(LevelCompleteAudio);
        SetActive(FireWorks_Particles, true);
        StartRoutine(DelayAfterLevelCompletion(4.0f));
    } else {
        Log::Info("Task Completed! Current Task Count: " + std::to_string(level.TaskCount));
    }
    Log::Info("Task Completed!");
}

// The outcome is claimed before the wait, not after it. The health drain keeps running during
// these seconds, and if the bar empties, GameOver finds Completing and returns without spoiling
// the win.
Routine GameController::DelayAfterLevelCompletion(float delaySeconds) {
    if (OutcomeBegun()) co_return;
    outcome_ = Outcome::Completing;
    co_await WaitSeconds(delaySeconds);
    SetActive(HUD_NavigationCanvas, false);
    SetActive(Win_Instructor, true);
    SetActive(Gameplay_Panel, false);
    if (UnderWater_Panel) UnderWater_Panel->SetColor({0.227f, 0.49f, 0.459f, 0.0f});
    SetParentActive(Tutorial_Txt, false);
    StartRoutine(CeleberationDelay());
}

// Second half of the completion sequence, started once the first wait is over. Progress and coins
// are stored before the menu opens and time freezes, so leaving through any button of that menu
// cannot lose them.
Routine GameController::CeleberationDelay() {
    co_await WaitSeconds(4.0);
    SetActive(CutSceneCamera, false);
    SetActive(Win_Instructor, false);
    SendLevelEvent("LevelWin_");
    if (!PubscaleMenuAdsOn()) SetActive(pubscaleWin, false);
    // Winning the second level (index 1) opens the rating panel; the other levels show the
    // rectangle banner instead, so the two do not appear together here.
    if (currentLevelIndex == 1) {
        SetActive(RateUs_Panel, true);
    } else {
        RectBanner(true);
    }
    if (KeyValueStore* store = Store(GetWorld()); store != nullptr && HasCurrentLevel()) {
        // Only a win on the newest unlocked level moves progress on. With 3 stored, winning index
        // 3 stores 4, while replaying index 1 leaves the 3 untouched.
        if (currentLevelIndex == store->GetInt("UnlockedLevels", 0))
            store->SetInt("UnlockedLevels", SaturatingAdd(currentLevelIndex, 1));
    }
    CoinsRewarded();
    SetActive(cameraCanvas, true);
    SetActive(LevelCompleteMenu, true);
    GetWorld().GetTime().SetTimeScale(0.0f);
}

// Reached from the drain when the bar is empty. Setting Failed first makes later tasks and
// failures no-ops until RevivePlayer sets the outcome back to None.
void GameController::GameOver() {
    if (OutcomeBegun()) return;
    outcome_ = Outcome::Failed;
    PlaySfx(GameOverAudio);
    GetWorld().GetTime().SetTimeScale(0.0f);
    SendLevelEvent("LevelFail_");
    if (!PubscaleMenuAdsOn()) SetActive(pubscaleFail, false);
    RectBanner(true);
    SetActive(cameraCanvas, true);
    SetActive(GameOverMenu, true);
    SetActive(Gameplay_Panel, false);
}

// Pausing leaves outcome_ and the drain handle alone, so Resume_btn only has to undo the time
// scale, the banner and the panels.
void GameController::Pause_btn() {
    BtnClickAudio();
    GetWorld().GetTime().SetTimeScale(0.0f);
    RectBanner(true);
    if (!PubscaleMenuAdsOn()) SetActive(pubscalePause, false);
    SetActive(cameraCanvas, true);
    SetActive(PauseMenu, true);
    SetActive(Gameplay_Panel, false);
}

void GameController::Resume_btn() {
    BtnClickAudio();
    GetWorld().GetTime().SetTimeScale(1.0f);
    RectBanner(false);
    SetActive(cameraCanvas, false);
    SetActive(PauseMenu, false);
    SetActive(Gameplay_Panel, true);
}

// Each way out asks for its scene first: when the load cannot happen (the world has
// logged why), the menu stays as it is, time still frozen, and nothing is saved.
void GameController::Retry_btn() {
    BtnClickAudio();
    // The reloaded scene reads "CurrentLevel" again in Start. Nothing here writes that key, so the
    // same level is played.
    if (!GetWorld().LoadScene(GetWorld().ActiveScenePosition())) return;
    GetWorld().GetTime().SetTimeScale(1.0f);
    RectBanner(false);
}

void GameController::Home_btn() {
    BtnClickAudio();
    if (!GetWorld().LoadScene("MainMenu")) return;
    GetWorld().GetTime().SetTimeScale(1.0f);
    RectBanner(false);
}

// Loads the next level by reloading this scene, or the main menu after the last one. With 10
// levels, index 8 gives 9 and reloads; index 9 gives 10, which is not below 10, and goes to the
// menu. The stored 10 is clamped back to 9 by Start if the play scene is opened again.
void GameController::NextLevel_btn() {
    BtnClickAudio();
    const std::int32_t next = SaturatingAdd(currentLevelIndex, 1);
    const bool pastLast = next >= static_cast<std::int32_t>(levels.size());
    if (!(pastLast ? GetWorld().LoadScene("MainMenu") : GetWorld().LoadScene(GetWorld().ActiveScenePosition()))) return;
    GetWorld().GetTime().SetTimeScale(1.0f);
    RectBanner(false);
    currentLevelIndex = next;
    if (KeyValueStore* store = Store(GetWorld())) store->SetInt("CurrentLevel", currentLevelIndex);
}

void GameController::RectBanner(bool IsActive) {
    if (!AdsHandler::Instance) {
        Log::Error("GameController: no ads facade for the medium rectangle");
        return;
    }
    if (IsActive) {
        AdsHandler::Instance->ShowRect();
    } else {
        AdsHandler::Instance->HideRect();
    }
}

void GameController::BtnClickAudio() { PlaySfx(ButtonClickAudio); }

// --- health, booster, revival, coins ------------------------------------------------

Routine GameController::HealthDecrease() {
    while (true) {
        if (isInstructionDone && HealthBar) {
            const float dt = GetWorld().GetTime().DeltaSeconds();
            const float value = HealthBar->Value() + (HealthDecreaseRate / -100.0f) * dt;
            HealthBar->SetValue(std::clamp(value, 0.0f, 1.0f));
            if (HealthBar->Value() <= 0.0f) {
                // The handle is cleared before the routine ends, so that a later StartDrain does
                // not try to stop a routine that has already finished.
                drain_ = {};
                GameOver();
                co_return;
            }
        }
        co_await NextFrame();
    }
}

void GameController::StartDrain() {
    // One drain at a time: a revive after a failure that did not come from the drain
    // would otherwise leave the old one running next to the new one.
    if (drain_) StopRoutine(drain_);
    drain_ = StartRoutine(HealthDecrease());
}

// The boost starts only from the reward callback. The callback holds a Ref and tests it, because
// the controller may be gone by the time the advertisement ends.
void GameController::ActivateBooster() {
    ShowRewarded([self = Ref<GameController>(this)] {
        if (self) self->StartRoutine(self->BoosterCoroutine());
    });
}

// Doubles the top speed in place for five seconds. Scaling and then dividing, instead of restoring
// a remembered value, lets boosts overlap: 6 becomes 12, a second boost makes it 24, and the two
// halvings bring it back through 12 to 6.
Routine GameController::BoosterCoroutine() {
    float* maxSpeed = (Player && PlayerMaxSpeed) ? PlayerMaxSpeed(*Player) : nullptr;
    if (maxSpeed == nullptr) {
        Log::Error("GameController: the player has no swim speed to boost");
        co_return;
    }
    *maxSpeed *= 2.0f;
    co_await WaitSeconds(5.0);
    // Looked up again: the dolphin may have gone with a scene change during the wait.
    if (float* again = (Player && PlayerMaxSpeed) ? PlayerMaxSpeed(*Player) : nullptr) *again /= 2.0f;
}

void GameController::RevivePlayer() {
    ShowRewarded([self = Ref<GameController>(this)] {
        if (!self) return;
        GameController& gc = *self;
        gc.BtnClickAudio();
        SetActive(gc.Revive_btn, false);
        // Has to come before StartDrain: a drain that starts on an empty bar would end the level
        // again at its first step. At the default rate, half a bar gives 10 seconds.
        if (gc.HealthBar) gc.HealthBar->SetValue(0.5f);
        SetActive(gc.GameOverMenu, false);
        // The menus' dimmed backdrop goes with the menu: left up, it would cover the play
        // panel and swallow every touch for the rest of the level.
        SetActive(gc.cameraCanvas, false);
        SetActive(gc.Gameplay_Panel, true);
        gc.GetWorld().GetTime().SetTimeScale(1.0f);
        gc.RectBanner(false);
        // Only a failure is reopened. A completion in progress keeps its outcome, so a revive
        // cannot make the level pay a second time.
        if (gc.outcome_ == Outcome::Failed) gc.outcome_ = Outcome::None;
        gc.StartDrain();
    });
}

// Adds the level's reward to the stored total and shows both numbers. Without a store, the total
// shown is the reward alone.
void GameController::CoinsRewarded() {
    KeyValueStore* store = Store(GetWorld());
    const std::int32_t total =
        store != nullptr ? AddToStoredCount(*store, "Total Coins", CoinsReward) : SaturatingAdd(0, CoinsReward);
    if (Coins_Text) Coins_Text->SetText(std::to_string(CoinsReward));
    if (TotalCoins_Text) TotalCoins_Text->SetText(std::to_string(total));
}

// CoinsRewarded has already paid the reward once, so this adds it only one more time while the
// label shows twice the amount. With a reward of 50 and 250 stored after the win, the total
// becomes 300 and the label reads 100.
void GameController::DoubleCoinsRewarded() {
    BtnClickAudio();
    ShowRewarded([self = Ref<GameController>(this)] {
        if (!self) return;
        KeyValueStore* store = Store(self->GetWorld());
        const std::int32_t total = store != nullptr ? AddToStoredCount(*store, "Total Coins", self->CoinsReward)
                                                    : SaturatingAdd(0, self->CoinsReward);
        if (self->Coins_Text) self->Coins_Text->SetText(std::to_string(SaturatingAdd(self->CoinsReward, self->CoinsReward)));
        if (self->TotalCoins_Text) self->TotalCoins_Text->SetText(std::to_string(total));
    });
}

void GameController::AddRewardCoins(std::int32_t amount) {
    ShowRewarded([self = Ref<GameController>(this), amount] {
        if (!self) return;
        if (KeyValueStore* store = Store(self->GetWorld()))
            AddToStoredCount(*store, "Total Coins", amount);
        // A second effect restarts the first from the sprite's resting size instead of
        // taking the enlarged size as its new rest.
        if (self->coinEffect_) {
            self->StopRoutine(self->coinEffect_);
            self->coinEffect_ = {};
            // The saved scale is valid only while coinEffectRunning_ is true. An effect that
            // returned early for want of a sprite never measured one, and restoring it then would
            // apply a stale size.
            if (self->coinEffectRunning_ && self->PlayerTriggersComp && self->PlayerTriggersComp->CoinGain_Sprite)
                self->PlayerTriggersComp->CoinGain_Sprite->GetTransform().SetLocalScale(self->coinRestingScale_);
            self->coinEffectRunning_ = false;
        }
        self->coinEffect_ = self->StartRoutine(self->CoinGainEffect());
    });
}

// Grows the coin sprite from almost nothing to 1.5 times its resting size over three seconds, then
// puts the resting size back and hides it. The resting size is kept in a member, not a local, so
// that AddRewardCoins can restore it after stopping this routine midway.
Routine GameController::CoinGainEffect() {
    if (!PlayerTriggersComp || !PlayerTriggersComp->CoinGain_Sprite) {
        Log::Error("GameController: no coin sprite for the coin effect");
        co_return;
    }
    Ref<SceneObject> sprite = PlayerTriggersComp->CoinGain_Sprite;
    const float duration = 3.0f;
    float elapsed = 0.0f;
    sprite->SetActive(true);
    coinRestingScale_ = sprite->GetTransform().LocalScale();
    coinEffectRunning_ = true;
    const glm::vec3 target = coinRestingScale_ * 1.5f;
    while (elapsed < duration) {
        elapsed += GetWorld().GetTime().DeltaSeconds();
        // A quarter sine wave: fast at first, slowing towards the end. Halfway, at 1.5 s, t is
        // sin(π/4), about 0.71, which gives about 1.06 times the resting size.
        const float t = std::clamp(std::sin(elapsed / duration * std::numbers::pi_v<float> / 2.0f), 0.0f, 1.0f);
        // Tested again on each frame, since the sprite can be destroyed while the routine is
        // suspended.
        if (sprite) sprite->GetTransform().SetLocalScale(target * t);
        co_await NextFrame();
    }
    if (sprite) {
        sprite->GetTransform().SetLocalScale(coinRestingScale_);
        sprite->SetActive(false);
    }
    coinEffectRunning_ = false;
    coinEffect_ = {};
}

// --- tutorial -----------------------------------------------------------------------

void GameController::InitializeTutorials() {
    if (Tutorial_Items.empty()) return;
    for (std::size_t i = 0; i < Tutorial_Items.size(); ++i) SetActive(Tutorial_Items[i], i == 0);
    currentTutorialIndex = 0;
}

// Advances the tutorial only when the step reported is the current one, so a repeated or early
// report changes nothing. Finishing step 0 makes n 1: item 1 and hand 1 appear, hand 0 goes, and
// prompt 1 is shown. Finishing step 4 makes n 5, which has no prompt, and the tutorial concludes.
void GameController::OnTutorialEnd(std::int32_t tutorialIndex) {
    if (currentLevelIndex != 0 || tutorialIndex != currentTutorialIndex) return;
    const std::int32_t n = tutorialIndex + 1;
    currentTutorialIndex = n;
    const auto count = static_cast<std::int32_t>(Tutorial_Items.size());
    if (n < count) {
        SetActive(Tutorial_Items[static_cast<std::size_t>(n)], true);
        // Items and hands are separate lists whose lengths may differ, so each hand index is
        // checked against its own list.
        if (n - 1 < static_cast<std::int32_t>(Tutorial_Hands.size()))
            SetActive(Tutorial_Hands[static_cast<std::size_t>(n - 1)], false);
        if (n < static_cast<std::int32_t>(Tutorial_Hands.size()))
            SetActive(Tutorial_Hands[static_cast<std::size_t>(n)], true);
        PlaySfx(CoinSound);
    }
    if (n >= 1 && n <= 4) {
        SetLabel(Tutorial_Txt, kTutorialPrompts[n]);
    } else {
        SetLabel(Tutorial_Txt, kTutorialDone);
        Conclusion();
    }
}

// Hides the hand of the step just finished, which OnTutorialEnd leaves up when there is no further
// item, and then reports the whole tutorial as one completed task. A level 0 with a TaskCount of 1
// is therefore won here.
void GameController::Conclusion() {
    const std::int32_t last = currentTutorialIndex - 1;
    if (last >= 0 && last < static_cast<std::int32_t>(Tutorial_Hands.size()))
        SetActive(Tutorial_Hands[static_cast<std::size_t>(last)], false);
    TaskCompleted();
}

// --- helpers ------------------------------------------------------------------------

void GameController::PlaySfx(const AudioClipPtr& clip) const {
    if (!SoundManager::Instance) {
        Log::Error("GameController: no sound manager");
        return;
    }
    SoundManager::Instance->PlaySFX(clip);
}

// The reward runs only if the ads handler calls it. With no handler the function is dropped after
// logging, so the button that asked for it gives no revive, boost or coins.
void GameController::ShowRewarded(std::function<void()> reward) {
    if (!AdsHandler::Instance) {
        Log::Error("GameController: no ads facade for a rewarded advertisement");
        return;
    }
    AdsHandler::Instance->ShowRewardedVideo(std::move(reward));
}

// Appends the one-based level number to the prefix, for example "LevelWin_3" for level index 2.
// Without an analytics service nothing is sent.
void GameController::SendLevelEvent(const std::string& prefix) const {
    if (auto* analytics = FindSdkService<sdk::PlatformAnalytics>(GetWorld(), "GameController"))
        analytics->LogEvent(prefix + std::to_string(tempVal));
}

// The menus act only on a false answer, by hiding their own advertisement object; on true, the
// object keeps the state the scene gave it.
bool GameController::PubscaleMenuAdsOn() const { return CurrentSwitches().isPubscaleMenuAdShow; }

}  // namespace dp::game
