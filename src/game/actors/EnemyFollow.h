#pragma once
// A creature following a route of waypoints. Tagged "Danger" it is a predator: it patrols
// its route in a loop, leaves it to chase the dolphin within `playerChaseRange`, and picks
// the route up again at the same waypoint once the dolphin is out of range. With any other
// tag it is a rival racing the route once: it never chases, and passing its last waypoint
// loses the level (once; the route is then cleared and the creature rests).
// Either kind bites while the dolphin is within `stoppingDistance`: it stops, plays
// "BiteForward" and damages the dolphin for as long as game time runs (0.009 of the bar
// per 1/60 s). Nothing moves before the intro ends or while time stands still; once the
// level is won or lost nothing bites and predators rest. A rival never swims through the
// player's dolphin: in the race it goes round it, and once the player has won it eases off
// and comes to rest beside its finish instead of in it, short of the winner if need be.

#include <optional>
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
    // A rival's room round the player's dolphin, centre to centre: more than a dolphin's
    // length, so the two bodies never meet whichever way each faces.
    float keepClear = 3.0f;
    float finishAside = 3.0f;  // how far beside its finish a beaten rival comes to rest
    float easeDistance = 2.5f; // over this last stretch a beaten rival slows to a stop
    std::vector<Ref<SceneObject>> target;  // the waypoints, in route order

    void MoveTowards(const glm::vec3& targetPosition, float dt);
    void SetTarget(SceneObject& newTarget);  // replaces the waypoint being approached
    int CurrentTargetIndex() const { return currentTargetIndex_; }

    std::string ComponentName() const override { return "EnemyFollow"; }

protected:
    void Start() override;
    void Update(float dt) override;

private:
    glm::vec3 RivalStep(const glm::vec3& own, const glm::vec3& step, bool decided) const;
    glm::vec3 RestBesideTheFinish() const;

    Ref<SceneObject> player_;
    int currentTargetIndex_ = 0;
    std::optional<glm::vec3> restPoint_;  // where a beaten rival finishes, once the race is decided
};

}  // namespace dp::game
