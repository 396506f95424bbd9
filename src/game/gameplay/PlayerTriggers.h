#pragma once
// On each dolphin: turns contacts of the dolphin's trigger volume with level objects into
// game events, by the other object's tag (exact text; any other tag is ignored):
//   "Danger"        damage: sound, 0.009 off the health bar, the overlay pulse restarts
//                   (none once the level's outcome has begun)
//   "Fish"          the eat button shows while that fish is in reach
//   "Coins"         coin sound, hidden, task particles, one task completed
//   "Destination"   the level completes at once, without fireworks
//   "Football"      the ball launcher is told which ball is in reach; SHOOT shows
//   "Task"          HandleTask: re-tagged "Untagged", falls (with a rigid body) or hides
//   "Booster"       coin sound, hidden, particles, the booster (behind a rewarded ad)
//   "Ball"          a ball not yet falling is struck: it falls and counts one task
//   "Heal"          healing behind a rewarded ad; the pickup is gone either way
//   "Reward Coins"  coin sound, hidden, coin particles, 10 coins behind a rewarded ad
//   "Catch"         coin sound, hidden, particles, the dolphin jumps, one task completed
//
// Eating: EAT with a fish in reach bites (sound, close-up camera for 2 s, "BiteForward"),
// and one second later the fish is gone and counts, unless it left the dolphin's reach
// meanwhile. With several fish in reach the button is for the newest; one going out of
// reach leaves the button to the others, and a bite takes the fish it was for while that
// one is in reach, even if a newer one came in meanwhile. The first bite of each loading of the scene is behind a rewarded ad, marked
// by Eat_ADIcon on the button.
//
// Every dolphin carries one; the buttons of the play screen reach all of them, so the
// operations a button reaches act only for the game controller's Player.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace dp {
class Animator;
class Image;
}  // namespace dp

namespace dp::game {

class PlayerTriggers : public Component {
public:
    Ref<Animator> animatorComp;                 // the bite; its object's swim controller jumps on a catch
    Ref<SceneObject> eatButton;                 // shown while a fish is in reach
    Ref<SceneObject> ShootButton;               // shown while a launchable ball is in reach
    Ref<Image> DamageEffect_GamePlayPanel;      // full-screen overlay, white with a pulsing alpha
    Ref<SceneObject> Eat_ADIcon;                // "eating needs an ad" badge on the eat button
    Ref<SceneObject> TaskParticles;             // template spawned where a task or pickup is taken
    Ref<SceneObject> CoinsParticles;            // template spawned where reward coins are taken
    Ref<SceneObject> CoinGain_Sprite;           // coin sprite animated after a reward-coins pickup
    Ref<SceneObject> InfrontCamera;             // close-up in front of the dolphin while eating
    Ref<SceneObject> MainCamera;                // the play camera
    Ref<SceneObject> ThisPlayer;                // this dolphin's own object
    Ref<SceneObject> currentEatable;            // the fish in reach of the eat button
    float spawnedEffectSeconds = 2.0f;          // how long a spawned effect copy lives

    // The ball launcher belongs to the world actors, which build on this module, so the
    // scene tells the triggers how to hand it the ball in reach. Empty: no launcher.
    std::function<void(SceneObject& ball)> SetLauncherBall;

    void EnableDamageEffect();              // one hit: 0.009 off the health bar
    void EnableDamageEffect(float damage);  // a hit of this share of the bar (a chaser's bite)
    void Heal();
    void Eat();
    void Eaten();
    void HandleTask(SceneObject& task);
    void ShowEatButton(SceneObject& fish);
    void HideEatButton();
    Routine CurrentEatableDelay();
    Routine CameraDelayOff();
    Routine DamagePulseEffect();

    bool IsRewardedWatched() const { return isRewardedWatched_; }
    bool DamagePulseRunning() const { return static_cast<bool>(damagePulseCoroutine); }

    std::string ComponentName() const override { return "PlayerTriggers"; }

protected:
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;

private:
    void SpawnEffect(const Ref<SceneObject>& effect, const SceneObject& at);
    void Collect(SceneObject& pickup, const Ref<SceneObject>& effect);  // coin sound, hide, effect
    void StrikeBall(SceneObject& ball);
    bool IsPlayer() const;
    void ShowNextFishInReach();  // the button for the newest fish still in reach, if any

    RoutineHandle damagePulseCoroutine;
    std::vector<Ref<SceneObject>> fishInReach_;  // every fish touching the dolphin, oldest first
    Ref<SceneObject> eatenLast_;                 // the fish the last finished bite ate
    bool isRewardedWatched_ = false;
};

}  // namespace dp::game
