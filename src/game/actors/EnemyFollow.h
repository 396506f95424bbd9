#pragma once
// A creature following a route of waypoints. Tagged "Danger" it is a predator: it patrols
// its route in a loop, leaves it to chase the dolphin within `playerChaseRange`, and picks
// the route up again at the same waypoint once the dolphin is out of range. With any other
// tag it is a rival racing the route once: it never chases, and passing its last waypoint
// loses the level (once; the route is then cleared and the creature rests).
// Either kind bites while the dolphin is within `stoppingDistance`: it stops, plays
// "BiteForward" and damages the dolphin for as long as game time runs (0.009 of the bar
// per 1/60 s). Nothing moves before the intro ends or while time stands still; once the
// level is won or lost nothing bites, predators rest and a rival swims on to its finish.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class EnemyFollow : public Component {
public:
    float moveSpeed = 3.0f;          // the creature covers half of this per second
    float rotationSpeed = 5.0f;      // turning rate factor per second
    float stoppingDistance = 0.5f;   // waypoint arrival and biting distance
    float playerChaseRange = 5.0f;   // a predator chases the dolphin this close
    std::vector<Ref<SceneObject>> target;  // the waypoints, in route order

    void MoveTowards(const glm::vec3& targetPosition, float dt);
    void SetTarget(SceneObject& newTarget);  // replaces the waypoint being approached
    int CurrentTargetIndex() const { return currentTargetIndex_; }

    std::string ComponentName() const override { return "EnemyFollow"; }

protected:
    void Start() override;
    void Update(float dt) override;

private:
    Ref<SceneObject> player_;
    int currentTargetIndex_ = 0;
};

}  // namespace dp::game
