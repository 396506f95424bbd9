#pragma once
// The celebration of a won level, on the celebration set-piece: the player's own dolphin
// leaps again and again where it finished, and the celebration camera frames it from the
// open water on the pool's side of it (at its depth when it finished under water), so
// there is one dolphin to see and nothing of the park in front of it. Where a lane rope
// runs between, the camera turns round to open water on the dolphin's side of it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp::game {

class CelebrationShot : public Cloneable<CelebrationShot> {
public:
    Ref<SceneObject> camera;   // the celebration camera
    float distance = 6.5f;     // from the dolphin, toward the middle of the pool
    float heightAbove = 2.4f;  // above the dolphin when it finished at the surface
    float heightBelow = 0.6f;  // when it finished under water

    std::string ComponentName() const override { return "CelebrationShot"; }

protected:
    void OnEnable() override;
    void LateUpdate(float dt) override;

private:
    void Aim();
};

}  // namespace dp::game
