#include "game/actors/TrainerProperties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"

namespace dp::game {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kTurnRate = 5.0f;       // share of the remaining turn closed per second
constexpr float kTurnDoneDegrees = 0.1f;
constexpr float kArcHeight = 3.0f;      // control point above the straight line's midpoint

bool IsValidIndex(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

void TrainerProperties::ChooseTarget() {
    if (fishTargets.empty()) return;
    randomIndex = GetWorld().GetRandom().Range(0, static_cast<int>(fishTargets.size()));
    if (IsValidIndex(randomIndex, TargetParticles.size()) && TargetParticles[static_cast<std::size_t>(randomIndex)])
        TargetParticles[static_cast<std::size_t>(randomIndex)]->SetActive(true);
    if (lastChoice_.size() < fishTargets.size()) lastChoice_.resize(fishTargets.size(), 0);
    lastChoice_[static_cast<std::size_t>(randomIndex)] = ++choices_;
    StartRoutine(RotateTowards(fishTargets[static_cast<std::size_t>(randomIndex)]));
}

Routine TrainerProperties::RotateTowards(Ref<SceneObject> target) {
    // The turning object is the parent; the trainer's own object is not turned apart.
    if (!target || GetTransform().Parent() == nullptr) co_return;
    const Ref<SceneObject> pivot = &GetTransform().Parent()->GetObject();
    glm::vec3 d = target->GetTransform().Position() - pivot->GetTransform().Position();
    // Dropping the height difference keeps the parent upright when the landing point is higher or
    // lower.
    d.y = 0.0f;
    // Closer than about 0.03 units horizontally there is no usable direction to face.
    if (d.x * d.x + d.z * d.z < 0.001f) co_return;
    // The goal rotation is fixed here; a target or parent that moves later does not change it.
    const glm::quat lookRotation = LookRotation(d, kUp);
    // Easing only approaches the goal, so a small remaining angle has to count as done.
    while (pivot && Angle(pivot->GetTransform().Rotation(), lookRotation) > kTurnDoneDegrees) {
        const float dt = GetWorld().GetTime().DeltaSeconds();
        Transform& turning = pivot->GetTransform();
        // At dt 0.02 the share is 0.1, so a 100 degree turn has about 90 left after one frame.
        // From dt 0.2 on, the turn finishes at once.
        turning.SetRotation(Nlerp(turning.Rotation(), lookRotation, Clamp01(dt * kTurnRate)));
        co_await NextFrame();
    }
}

void TrainerProperties::ThrowFishAtRandomTarget() {
    if (!fishPrefab || fishTargets.empty()) {
        Log::Warning("Fish prefab or targets not set!");
        return;
    }
    if (!IsValidIndex(randomIndex, fishTargets.size()) || !fishTargets[static_cast<std::size_t>(randomIndex)]) {
        Log::Warning("TrainerProperties: landing point " + std::to_string(randomIndex) + " is not set");
        return;
    }
    const SceneObject& t = *fishTargets[static_cast<std::size_t>(randomIndex)];
    SceneObject& fish = GetWorld().Instantiate(*fishPrefab, GetTransform().Position() + kUp, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    fish.SetActive(true);
    StartRoutine(MoveFishToTarget(&fish, t.GetTransform().Position()));
    // The flight remembers its own point, so its landing puts out that point's marker and
    // not the one a later choice has just lit for the next fish.
    const std::size_t point = static_cast<std::size_t>(randomIndex);
    const std::uint64_t choice = point < lastChoice_.size() ? lastChoice_[point] : 0;
    flights_.push_back({Ref<SceneObject>(&fish), randomIndex, choice});
}

Routine TrainerProperties::MoveFishToTarget(Ref<SceneObject> fish, glm::vec3 targetPos) {
    if (!fish) co_return;
    const glm::vec3 startPos = fish->GetTransform().Position();
    const glm::vec3 controlPoint = (startPos + targetPos) * 0.5f + kUp * kArcHeight;
    const float duration = glm::length(targetPos - startPos) / fishMoveSpeed;
    float elapsed = 0.0f;
    while (fish && elapsed < duration) {
        elapsed += GetWorld().GetTime().DeltaSeconds();
        const float u = Clamp01(elapsed / duration);
        const glm::vec3 a = Lerp(startPos, controlPoint, u);
        const glm::vec3 b = Lerp(controlPoint, targetPos, u);
        fish->GetTransform().SetPosition(Lerp(a, b, u));
        co_await NextFrame();
    }
    // A fish destroyed in flight leaves its marker lit: nothing here knows it landed.
    if (!fish) co_return;
    fish->GetTransform().SetPosition(targetPos);
    PutOutMarkerOf(*fish);
    if (landedFishSeconds > 0.0f) co_await WaitSeconds(landedFishSeconds);
    if (fish) fish->SetActive(false);
}

void TrainerProperties::ForgoThrow() {
    if (!IsValidIndex(randomIndex, lastChoice_.size())) return;
    const std::size_t point = static_cast<std::size_t>(randomIndex);
    // The choice no fish follows is taken back, so a fish in the air still headed there
    // puts the marker out as it lands; with none, it goes out now.
    std::uint64_t thrown = 0;
    bool onItsWay = false;
    for (const Flight& f : flights_) {
        if (!f.fish || f.point != randomIndex) continue;
        onItsWay = true;
        thrown = std::max(thrown, f.choice);
    }
    lastChoice_[point] = thrown;
    if (onItsWay || !IsValidIndex(randomIndex, TargetParticles.size())) return;
    if (const Ref<SceneObject>& marker = TargetParticles[point]) marker->SetActive(false);
}

void TrainerProperties::PutOutMarkerOf(const SceneObject& fish) {
    const auto flight = std::find_if(flights_.begin(), flights_.end(), [&](const Flight& f) { return f.fish.Get() == &fish; });
    // A flight started from outside the throw (no recorded point) lands on the point chosen last.
    int point = randomIndex;
    bool chosenAgain = false;
    if (flight != flights_.end()) {
        point = flight->point;
        const std::size_t p = static_cast<std::size_t>(point);
        // Lit again for a fish thrown after this one: that fish is still to come.
        chosenAgain = p < lastChoice_.size() && lastChoice_[p] > flight->choice;
        flights_.erase(flight);
    }
    std::erase_if(flights_, [](const Flight& f) { return !f.fish; });
    if (chosenAgain || !IsValidIndex(point, TargetParticles.size())) return;
    if (const Ref<SceneObject>& marker = TargetParticles[static_cast<std::size_t>(point)]) marker->SetActive(false);
}

}  // namespace dp::game
