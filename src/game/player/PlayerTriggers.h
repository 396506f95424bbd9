#pragma once
// On each dolphin: turns contacts of the dolphin's trigger volume with level objects into
// game events. This version handles the level-goal tags:
//   "Task"         coin sound, task particles, re-tagged "Untagged" so it cannot count
//                  twice, falls (with a rigid body) or disappears, one task completed
//   "Destination"  the level completes at once, without fireworks
// Other tags are ignored here.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class PlayerTriggers : public Component {
public:
    Ref<SceneObject> TaskParticles;     // template spawned where a task is collected
    Ref<SceneObject> CoinGain_Sprite;   // coin sprite animated after a reward-coins pickup
    Ref<SceneObject> ThisPlayer;        // this dolphin's own object
    float spawnedEffectSeconds = 2.0f;  // how long a spawned effect copy lives

    void HandleTask(SceneObject& task);

    std::string ComponentName() const override { return "PlayerTriggers"; }

protected:
    void OnTriggerEnter(SceneObject& other) override;

private:
    void SpawnEffect(const Ref<SceneObject>& effect, const SceneObject& at);
};

}  // namespace dp::game
