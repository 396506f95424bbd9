#pragma once
// On each dolphin: launches the ball the dolphin is touching on a ballistic arc into the
// goal paired with it. Balls ("Football") and goals ("Goal") are collected on the first
// frame; goals are sorted by name ignoring case, so ball i of the scene query goes to the
// i-th goal by name. The first shot of a scene waits for a rewarded advertisement; after
// its reward every shot of the scene is free.
//
// The launch speed is the exact one for a flight of `flightTime` seconds, so the ball
// comes down on its goal's centre when the flight time is up. A ball in the air is not
// launched again; one that missed and has come down can be kicked again.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class FootballShooter : public Component {
public:
    std::vector<Ref<SceneObject>> Ball;  // launchable balls, in scene order
    std::vector<Ref<SceneObject>> Goal;  // goals by name; Goal[i] belongs to Ball[i]
    float flightTime = 3.0f;             // seconds from the kick to the goal
    Ref<SceneObject> ShootButton;        // hidden after a shot
    Ref<SceneObject> ball;               // the ball in reach (set by the player triggers)
    int ShootIndex = 0;                  // index of the shot being made
    Ref<SceneObject> Shoot_ADIcon;       // "watch an ad" badge on the shoot button

    void Shoot();
    bool IsRewardedWatched() const { return isRewardedWatched_; }

    // Launch velocity from start to target in flightTime seconds under the physics world's
    // vertical gravity; false (and a zero velocity) for a flight of 0.01 s or less.
    bool TryCalculateProjectileVelocity(const glm::vec3& start, const glm::vec3& target, float time,
                                        glm::vec3& velocity) const;

    std::string ComponentName() const override { return "FootballShooter"; }

protected:
    void Start() override;

private:
    bool isRewardedWatched_ = false;
};

}  // namespace dp::game
