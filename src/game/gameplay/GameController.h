#pragma once
// The controller of the "GamePlay" scene. On its first frame it sets up the level stored
// under "CurrentLevel" (dolphin, spawn points, music, trainer, instruction), runs the
// five-second intro, then counts tasks, runs the completion sequence (fireworks, 4 s of
// play, 4 s of celebration, progress and coins saved, completion menu) or the failure
// menu, and serves the buttons of the play screen and its menus. It also owns the health
// drain, booster, revival and coin rewards, and the control tutorial of level index 0.
//
// Outcomes: once a completion or a failure has begun, further tasks, completions and
// failures are ignored until a revive reopens play, so a level pays once and a win is
// never followed by a failure. A revive replaces the drain instead of adding a second
// one, and a second coin effect restarts the first from the sprite's resting size.
//
// One per scene: `instance` is set on creation; a second controller removes its object.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/gameplay/Levels.h"

namespace dp {
class Animator;
class ClipPlayer;
class Image;
class Slider;
class Text;
}  // namespace dp

namespace dp::game {

class PlayerTriggers;

class GameController : public Component {
public:
    static inline Ref<GameController> instance;  // the live controller of this scene

    std::vector<Levels> levels;           // every level, by level index
    std::int32_t currentLevelIndex = 0;   // read from "CurrentLevel" at set-up
    Ref<SceneObject> Player;              // the activated dolphin (its transform is the player's)
    Ref<SceneObject> Instructor;          // trainer root: child 0's child 0 is the animated model,
                                          // child 1 the part hidden on underwater levels
    Ref<SceneObject> CutSceneCamera;      // intro camera
    bool isInstructionDone = false;       // the intro is over; gates the drain and the chasers
    Ref<SceneObject> FireWorks_Particles;
    Ref<SceneObject> Win_Instructor;      // celebration set-piece
    Ref<SceneObject> PauseMenu;
    Ref<SceneObject> GameOverMenu;
    Ref<SceneObject> LevelCompleteMenu;
    Ref<SceneObject> Gameplay_Panel;      // joystick, buttons, health box, task box
    Ref<SceneObject> NextLevelButton;
    Ref<SceneObject> InstructionText;     // has a Text; its parent is the instruction box
    Ref<Image> UnderWater_Panel;          // under-water tint
    Ref<SceneObject> Task_Base;
    Ref<Text> Task_txt;                   // "TASKS : " and the tasks left
    Ref<SceneObject> RateUs_Panel;
    Ref<SceneObject> HUD_NavigationCanvas;
    Ref<SceneObject> Revive_btn;
    Ref<SceneObject> cameraCanvas;        // shown with the pause, failure and completion menus
    std::vector<Ref<SceneObject>> Tutorial_Items;
    std::vector<Ref<SceneObject>> Tutorial_Hands;
    Ref<SceneObject> Tutorial_Txt;        // has a Text; its parent is the tutorial box
    Ref<SceneObject> Health_Base;
    Ref<Slider> HealthBar;                // the dolphin's health, 0..1
    float HealthDecreaseRate = 5.0f;      // percent of a full bar per second of play
    std::vector<Ref<SceneObject>> Characters;  // every dolphin, by dolphin index
    std::int32_t CharacterIndex = 0;
    std::int32_t CoinsReward = 50;
    Ref<Text> Coins_Text;
    Ref<Text> TotalCoins_Text;
    AudioClipPtr GameplayMusic;
    AudioClipPtr UnderwaterMusic;
    AudioClipPtr WaterSplash;
    AudioClipPtr EatSound;
    AudioClipPtr DamageSound;
    AudioClipPtr BallThrowSound;
    AudioClipPtr BowlingSound;
    AudioClipPtr HealSound;
    AudioClipPtr CoinSound;
    AudioClipPtr ButtonClickAudio;
    AudioClipPtr LevelCompleteAudio;
    AudioClipPtr GameOverAudio;
    Ref<PlayerTriggers> PlayerTriggersComp;  // the activated dolphin's, found at set-up
    Ref<SceneObject> pubscaleWin;
    Ref<SceneObject> pubscaleFail;
    Ref<SceneObject> pubscalePause;
    Ref<SceneObject> gadsMeIngame;

    // The booster scales the player's top speed in place. The swim controller lives in
    // another module, so the scene tells the controller where that value is.
    std::function<float*(SceneObject& player)> PlayerMaxSpeed;

    // --- level flow ----------------------------------------------------------------
    void TaskCompleted();
    void GameOver();
    Routine DelayAfterLevelCompletion(float delaySeconds);
    Routine CeleberationDelay();
    Routine InstructionTime();
    void Pause_btn();
    void Resume_btn();
    void Retry_btn();
    void Home_btn();
    void NextLevel_btn();
    void RectBanner(bool IsActive);
    void BtnClickAudio();

    // --- health, booster, revival, coins --------------------------------------------
    Routine HealthDecrease();
    void ActivateBooster();
    Routine BoosterCoroutine();
    void RevivePlayer();
    void CoinsRewarded();
    void DoubleCoinsRewarded();
    void AddRewardCoins(std::int32_t amount);
    Routine CoinGainEffect();

    // --- tutorial (level index 0) ----------------------------------------------------
    void InitializeTutorials();
    void OnTutorialEnd(std::int32_t tutorialIndex);
    void Conclusion();

    // A level's outcome has begun (completing or failed) and play input counts no more.
    bool OutcomeBegun() const { return outcome_ != Outcome::None; }
    std::int32_t CurrentTutorialIndex() const { return currentTutorialIndex; }
    bool HasCurrentLevel() const;

    std::string ComponentName() const override { return "GameController"; }

protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Outcome { None, Completing, Failed };

    bool IsLastLevel() const;
    void SetTaskText();
    void PlaySfx(const AudioClipPtr& clip) const;
    void ShowRewarded(std::function<void()> reward);
    void StartDrain();
    void SendLevelEvent(const std::string& prefix) const;
    bool PubscaleMenuAdsOn() const;

    std::int32_t currentTutorialIndex = 0;
    Ref<SceneObject> Instructor_AnimComps;  // the trainer's animated model
    std::int32_t tempVal = 0;               // level number for the analytics event names

    Outcome outcome_ = Outcome::None;
    RoutineHandle drain_;
    RoutineHandle coinEffect_;
    glm::vec3 coinRestingScale_{1.0f};
    bool coinEffectRunning_ = false;
};

}  // namespace dp::game
