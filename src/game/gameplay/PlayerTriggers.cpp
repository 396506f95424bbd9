/*
 * Contacts come in through the two trigger callbacks and go out as sounds, effects, hidden or
 * falling objects and calls on the game controller, which is looked up at each use and may be
 * null. Eating is the path that spans time: Eat passes through a rewarded ad or goes straight on,
 * Eaten starts the close-up and the bite, and two routines finish them. Fish may come and go
 * meanwhile, so fishInReach_ holds those touching, currentEatable the one the button is for, and
 * eatenLast_ the last one taken. Damage keeps one overlay pulse, which a new hit restarts.
 */
#include "game/gameplay/PlayerTriggers.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsHandler.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SoundManager.h"
#include "game/player/DolphinMovement.h"

namespace dp::game {

namespace {

// Health is a share of a bar that healing caps at 1.0: 111 hits of 0.009 take off 0.999.
constexpr float kDamagePerHit = 0.009f;
constexpr float kHealAmount = 0.2f;
constexpr std::int32_t kRewardCoins = 10;
constexpr double kBiteSeconds = 1.0;
// Longer than the bite, so the close-up is still on when the fish disappears.
constexpr double kCloseUpSeconds = 2.0;

GameController* Controller() { return GameController::instance.Get(); }

// Takes a pointer to the controller's clip field rather than the clip itself, so the controller is
// checked for null before anything is read from it.
void PlaySfx(AudioClipPtr GameController::*clip) {
    GameController* gc = Controller();
    if (gc != nullptr && SoundManager::Instance) SoundManager::Instance->PlaySFX(gc->*clip);
}

void TaskCompleted() {
    if (GameController* gc = Controller()) gc->TaskCompleted();
}

// The reward callback runs only when the reward is earned; nothing is told otherwise.
void ShowRewarded(std::function<void()> reward) {
    if (!AdsHandler::Instance) {
        Log::Error("PlayerTriggers: no ads facade for a rewarded advertisement");
        return;
    }
    AdsHandler::Instance->ShowRewardedVideo(std::move(reward));
}

}  // namespace

// --- contacts -------------------------------------------------------------------------

void PlayerTriggers::OnTriggerEnter(SceneObject& other) {
    const std::string& tag = other.Tag();
    if (tag == "Danger") {
        EnableDamageEffect();
    } else if (tag == "Fish") {
        ShowEatButton(other);
    } else if (tag == "Coins") {
        Collect(other, TaskParticles);
        TaskCompleted();
    } else if (tag == "Destination") {
        if (GameController* gc = Controller()) StartRoutine(gc->DelayAfterLevelCompletion(0.0f));
    } else if (tag == "Football") {
        if (SetLauncherBall) SetLauncherBall(other);
        SetActive(ShootButton, true);
    } else if (tag == "Task") {
        HandleTask(other);
    } else if (tag == "Booster") {
        Collect(other, TaskParticles);
        if (GameController* gc = Controller()) gc->ActivateBooster();
    } else if (tag == "Ball") {
        StrikeBall(other);
    } else if (tag == "Heal") {
        Heal();
        other.SetActive(false);  // gone whether or not the reward is earned
    } else if (tag == "Reward Coins") {
        Collect(other, CoinsParticles);
        if (GameController* gc = Controller()) gc->AddRewardCoins(kRewardCoins);
    } else if (tag == "Catch") {
        Collect(other, TaskParticles);
        if (animatorComp) {
            // The swim controller is found on the animator's object, which need not be the object
            // that carries this component.
            if (auto* swim = animatorComp->GetObject().GetComponent<DolphinMovement>()) swim->Jump();
        }
        TaskCompleted();
    }
}

void PlayerTriggers::OnTriggerExit(SceneObject& other) {
    if (other.CompareTag("Fish")) {
        // Dropping the leaving fish also clears out references to fish that no longer exist.
        std::erase_if(fishInReach_, [&](const Ref<SceneObject>& f) { return !f || f.Get() == &other; });
        // Another fish still in reach keeps the button up: a landed fish floating beside
        // the one coming in must not take the button away as it goes.
        if (currentEatable && currentEatable.Get() != &other) return;
        HideEatButton();
        // The leaving fish is already off the list, so it cannot be offered again. With A and then
        // B in reach the button is for B; when B leaves, the list is {A} and the button returns
        // for A.
        ShowNextFishInReach();
    } else if (other.CompareTag("Football")) {
        SetActive(ShootButton, false);
    }
}

void PlayerTriggers::Collect(SceneObject& pickup, const Ref<SceneObject>& effect) {
    PlaySfx(&GameController::CoinSound);
    pickup.SetActive(false);
    // The effect is a separate copy placed at the pickup, so hiding the pickup does not hide it.
    SpawnEffect(effect, pickup);
}

void PlayerTriggers::StrikeBall(SceneObject& ball) {
    auto* body = ball.GetComponent<Rigidbody>();
    // A ball already falling has been struck once and counts no more.
    if (body == nullptr || body->useGravity) return;
    PlaySfx(&GameController::BallThrowSound);
    // Only the first child is hidden; the ball itself stays visible and falls.
    if (ball.GetTransform().ChildCount() > 0) ball.GetTransform().GetChild(0).GetObject().SetActive(false);
    if (auto* indicator = ball.GetComponent<NavigationIndicator>()) indicator->SetEnabled(false);
    SpawnEffect(TaskParticles, ball);
    body->isKinematic = false;
    // Gravity doubles as the "already struck" mark tested at the top, so a later contact with this
    // ball completes no second task.
    body->useGravity = true;
    TaskCompleted();
}

void PlayerTriggers::HandleTask(SceneObject& task) {
    PlaySfx(&GameController::CoinSound);
    SpawnEffect(TaskParticles, task);
    // A task with a rigid body stays in the scene, so losing its tag is what keeps a second
    // contact from counting it again.
    task.SetTag("Untagged");
    if (auto* body = task.GetComponent<Rigidbody>()) {
        // As a trigger it would fall through everything; made solid, it can come to rest on other
        // colliders.
        if (auto* collider = task.GetComponent<Collider>()) collider->isTrigger = false;
        body->useGravity = true;
        if (task.GetTransform().ChildCount() > 0) task.GetTransform().GetChild(0).GetObject().SetActive(false);
    } else {
        task.SetActive(false);
    }
    TaskCompleted();
}

// --- eating ---------------------------------------------------------------------------

bool PlayerTriggers::IsPlayer() const {
    GameController* gc = Controller();
    return gc != nullptr && ThisPlayer && gc->Player.Get() == ThisPlayer.Get() && IsActiveAndEnabled();
}

// Lists the fish once and makes it the current one. A repeated call for a listed fish keeps its
// place in the list, which ShowNextFishInReach relies on when it passes a listed fish back in.
void PlayerTriggers::ShowEatButton(SceneObject& fish) {
    if (std::none_of(fishInReach_.begin(), fishInReach_.end(), [&](const Ref<SceneObject>& f) { return f.Get() == &fish; }))
        fishInReach_.emplace_back(&fish);
    if (currentEatable.Get() == &fish) return;
    SetActive(eatButton, true);
    currentEatable = &fish;
}

void PlayerTriggers::ShowNextFishInReach() {
    // A fish hidden by other means may still be listed, so destroyed and inactive ones go first;
    // the last one left is the newest.
    std::erase_if(fishInReach_, [](const Ref<SceneObject>& f) { return !f || !f->ActiveInHierarchy(); });
    if (!fishInReach_.empty()) ShowEatButton(*fishInReach_.back());
}

void PlayerTriggers::HideEatButton() {
    SetActive(eatButton, false);
    currentEatable.Reset();
}

void PlayerTriggers::Eat() {
    if (!IsPlayer()) return;
    if (isRewardedWatched_) {
        Eaten();
        return;
    }
    // The advertisement can outlast this component, so the callback holds a Ref and tests it
    // before touching anything.
    ShowRewarded([self = Ref<PlayerTriggers>(this)] {
        if (!self) return;
        // Set before Eaten, which does nothing if the fish has gone meanwhile: the watched ad
        // still counts for the next press.
        self->isRewardedWatched_ = true;
        SetActive(self->Eat_ADIcon, false);
        self->Eaten();
    });
}

void PlayerTriggers::Eaten() {
    if (!currentEatable) return;
    PlaySfx(&GameController::EatSound);
    // The damage overlay would cover the close-up; CameraDelayOff brings it back together with the
    // main camera.
    if (DamageEffect_GamePlayPanel) DamageEffect_GamePlayPanel->GetObject().SetActive(false);
    SetActive(MainCamera, false);
    SetActive(InfrontCamera, true);
    StartRoutine(CameraDelayOff());
    if (animatorComp) animatorComp->CrossFade("BiteForward", 0.0f, 0);
    StartRoutine(CurrentEatableDelay());
}

Routine PlayerTriggers::CameraDelayOff() {
    co_await WaitSeconds(kCloseUpSeconds);
    SetActive(InfrontCamera, false);
    SetActive(MainCamera, true);
    if (DamageEffect_GamePlayPanel) DamageEffect_GamePlayPanel->GetObject().SetActive(true);
}

// Finishes a bite after the wait and needs TaskParticles to be set: without that template no fish
// is taken and no task counts. The fish is remembered before the wait because currentEatable may
// name another one afterwards.
Routine PlayerTriggers::CurrentEatableDelay() {
    const Ref<SceneObject> bitten = currentEatable;
    co_await WaitSeconds(kBiteSeconds);
    // A second press during one bite finds its fish eaten by the first, even when another
    // fish has come into reach meanwhile: one fish per bite.
    if (bitten && bitten.Get() == eatenLast_.Get()) co_return;
    // A fish that left the dolphin's reach during the bite cleared currentEatable: no task.
    if (!TaskParticles || !currentEatable) co_return;
    // The bite takes the fish it was for while that one is still in reach, even when a
    // newer fish has come in and holds the button meanwhile; the newer one keeps waiting.
    const bool bittenInReach = bitten && bitten->ActiveInHierarchy() &&
                               std::any_of(fishInReach_.begin(), fishInReach_.end(),
                                           [&](const Ref<SceneObject>& f) { return f.Get() == bitten.Get(); });
    // If A is bitten, B comes in at 0.5 s and A is still touching at 1 s, A is eaten. If A has
    // left by then and B holds the button, B is taken instead.
    const Ref<SceneObject> eaten = bittenInReach ? bitten : currentEatable;
    eatenLast_ = eaten;
    SpawnEffect(TaskParticles, *eaten);
    // Must come before ShowNextFishInReach below, which would otherwise have to rely on the fish
    // being inactive to pass it over.
    std::erase_if(fishInReach_, [&](const Ref<SceneObject>& f) { return f.Get() == eaten.Get(); });
    eaten->SetActive(false);
    HideEatButton();
    TaskCompleted();
    ShowNextFishInReach();
}

// --- damage and healing ---------------------------------------------------------------

void PlayerTriggers::EnableDamageEffect() { EnableDamageEffect(kDamagePerHit); }

void PlayerTriggers::EnableDamageEffect(float damage) {
    GameController* gc = Controller();
    // A won (or lost) level takes no more harm: no sound or pulse over the celebration.
    if (gc != nullptr && gc->OutcomeBegun()) return;
    PlaySfx(&GameController::DamageSound);
    if (gc != nullptr && gc->HealthBar) gc->HealthBar->SetValue(gc->HealthBar->Value() - damage);
    // Two pulses would write different alphas to the same overlay, so the running one is stopped
    // before its successor starts.
    if (damagePulseCoroutine) StopRoutine(damagePulseCoroutine);
    damagePulseCoroutine = StartRoutine(DamagePulseEffect());
}

// Swings the overlay's alpha between 0.2 and 1.0 once a second for 2.5 seconds, then clears it.
// The sine is mapped from -1..1 to 0..1: at 0 s p is 0.5 and alpha 0.6, at 0.25 s alpha is 1.0, at
// 0.75 s it is 0.2.
Routine PlayerTriggers::DamagePulseEffect() {
    constexpr float kPulseSeconds = 1.0f;
    constexpr float kMinAlpha = 0.2f;
    constexpr float kMaxAlpha = 1.0f;
    constexpr float kTotalSeconds = 2.5f;
    constexpr float kTwoPi = 6.28318530718f;
    float timer = 0.0f;
    float elapsed = 0.0f;
    for (bool first = true;; first = false) {
        if (!first && elapsed >= kTotalSeconds) {
            if (DamageEffect_GamePlayPanel) DamageEffect_GamePlayPanel->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
            // An empty handle makes DamagePulseRunning report false and spares the next hit from
            // stopping a finished routine.
            damagePulseCoroutine = {};
            co_return;
        }
        const float dt = GetWorld().GetTime().DeltaSeconds();
        timer += dt;
        elapsed += dt;
        const float p = std::clamp((std::sin(timer * kTwoPi / kPulseSeconds) + 1.0f) * 0.5f, 0.0f, 1.0f);
        if (DamageEffect_GamePlayPanel)
            DamageEffect_GamePlayPanel->SetColor({1.0f, 1.0f, 1.0f, kMinAlpha + (kMaxAlpha - kMinAlpha) * p});
        co_await NextFrame();
    }
}

void PlayerTriggers::Heal() {
    // Captures nothing and looks the controller up when the reward arrives, so it does not depend
    // on this dolphin still existing.
    ShowRewarded([] {
        GameController* gc = Controller();
        if (gc == nullptr) return;
        PlaySfx(&GameController::HealSound);
        // Capped at a full bar: 0.5 becomes 0.7, while 0.9 becomes 1.0 and not 1.1.
        if (gc->HealthBar) gc->HealthBar->SetValue(std::min(gc->HealthBar->Value() + kHealAmount, 1.0f));
    });
}

// --- effects --------------------------------------------------------------------------

void PlayerTriggers::SpawnEffect(const Ref<SceneObject>& effect, const SceneObject& at) {
    if (!effect) return;
    World& world = GetWorld();
    // The quaternion is the identity (w comes first), so effects stand upright however the touched
    // object is turned.
    SceneObject& copy = world.Instantiate(*effect, at.GetTransform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The template may be kept inactive in the scene, and its copy would then start inactive too.
    copy.SetActive(true);
    world.Destroy(copy, spawnedEffectSeconds);
}

}  // namespace dp::game
