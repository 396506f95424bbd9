/*
 * Turns a request to shoot into a physics launch. Start fills two lists whose shared index pairs a
 * ball with its goal; Shoot passes the advertisement gate, turns the touched ball into that index,
 * has TryCalculateProjectileVelocity work out the speed and hands it to the ball's Rigidbody. The
 * checks on references, flight and velocity all come before the ball is changed, so a refused shot
 * leaves it where it was and still in reach.
 */
#include "game/actors/FootballShooter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ads/AdsHandler.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SoundManager.h"

namespace dp::game {

namespace {

// Ordinal comparison of the names with ASCII case folded.
bool NameLessIgnoringCase(const std::string& a, const std::string& b) {
    // The casts matter: std::toupper is undefined for negative values, which a plain char outside
    // ASCII can hold.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
}

// Rising or falling faster than this, a kicked ball is in the air. Gravity stays on after
// a kick, so it says nothing about flight: a ball that missed and came down to the pool
// floor (where it may still roll) is kicked again like a waiting one.
constexpr float kAirborneVerticalSpeed = 0.5f;

bool InFlight(const Rigidbody& body) {
    return body.useGravity && !body.isKinematic && std::fabs(body.Velocity().y) > kAirborneVerticalSpeed;
}

}  // namespace

void FootballShooter::Start() {
    World& world = GetWorld();
    std::vector<SceneObject*> goals = world.FindObjectsWithTag("Goal");
    // A stable sort keeps goals whose names differ only in case in query order, so their pairing
    // with balls follows that order.
    std::stable_sort(goals.begin(), goals.end(),
                     [](const SceneObject* a, const SceneObject* b) { return NameLessIgnoringCase(a->Name(), b->Name()); });
    Goal.assign(goals.begin(), goals.end());
    const std::vector<SceneObject*> balls = world.FindObjectsWithTag("Football");
    Ball.assign(balls.begin(), balls.end());
}

void FootballShooter::Shoot() {
    GameController* controller = GameController::instance.Get();
    if (controller == nullptr || controller->Player.Get() != &GetObject() || !GetObject().ActiveInHierarchy()) return;

    if (!isRewardedWatched_) {
        if (!AdsHandler::Instance) return;
        // The callback holds a Ref because the shooter may be gone by the time the reward arrives.
        // It sets the flag before calling Shoot again, so the second pass gets through this gate
        // and repeats the player and active checks.
        AdsHandler::Instance->ShowRewardedVideo([self = Ref<FootballShooter>(this)] {
            if (!self) return;
            self->isRewardedWatched_ = true;
            if (self->Shoot_ADIcon) self->Shoot_ADIcon->SetActive(false);
            self->Shoot();
        });
        return;
    }

    if (SoundManager::Instance) SoundManager::Instance->PlaySFX(controller->BallThrowSound);
    // If the touched ball is empty or not listed, ShootIndex keeps its present value, which is 0
    // after a completed shot.
    for (std::size_t i = 0; i < Ball.size(); ++i) {
        if (ball && Ball[i].Get() == ball.Get()) {
            ShootIndex = static_cast<int>(i);
            break;
        }
    }
    // A negative ShootIndex becomes a huge unsigned value here, fails both bounds checks and ends
    // in the error below.
    const auto index = static_cast<std::size_t>(ShootIndex);
    SceneObject* shot = index < Ball.size() ? Ball[index].Get() : nullptr;
    SceneObject* goal = index < Goal.size() ? Goal[index].Get() : nullptr;
    if (shot == nullptr || goal == nullptr) {
        Log::Error("Ball or Goal reference is missing.");
        return;
    }
    auto* body = shot->GetComponent<Rigidbody>();
    // A ball in flight keeps its arc: kicking it again would send it off from mid-air.
    if (body != nullptr && InFlight(*body)) return;

    glm::vec3 velocity{0.0f};
    if (!TryCalculateProjectileVelocity(shot->GetTransform().Position(), goal->GetTransform().Position(), flightTime,
                                        velocity)) {
        Log::Warning("Could not calculate valid velocity. Check heightOffset or target position.");
        return;
    }
    if (auto* animator = GetObject().GetComponent<Animator>()) animator->CrossFade("Shoot", 0.0f, 0);
    if (shot->GetTransform().ChildCount() > 0) shot->GetTransform().GetChild(0).GetObject().SetActive(false);
    if (body != nullptr) {
        // InFlight reads both of these flags, so together with the new vertical speed they make it
        // refuse a second kick.
        body->isKinematic = false;
        body->useGravity = true;
        body->SetVelocity(velocity);
    }
    if (auto* collider = shot->GetComponent<Collider>()) collider->isTrigger = false;
    ball = nullptr;
    if (ShootButton) ShootButton->SetActive(false);
    ShootIndex = 0;
}

bool FootballShooter::TryCalculateProjectileVelocity(const glm::vec3& start, const glm::vec3& target, float time,
                                                     glm::vec3& velocity) const {
    const PhysicsWorld* physics = GetWorld().GetSystem<PhysicsWorld>();
    const float g = physics != nullptr ? std::fabs(physics->Gravity().y) : 9.81f;
    velocity = glm::vec3(0.0f);
    if (time <= 0.01f) return false;
    // Solves y = v*t - g*t*t/2 for v; x and z have constant speed. With g 9.81, a 3 s flight to a
    // goal 12 away in x and 2 higher gives x = 12 / 3 = 4 and y = (2 + 44.145) / 3, about 15.38.
    velocity = {(target.x - start.x) / time, ((target.y - start.y) + 0.5f * g * time * time) / time,
                (target.z - start.z) / time};
    return true;
}

}  // namespace dp::game
