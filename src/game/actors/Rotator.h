#pragma once
// Spins its object steadily about one of its own axes: rotateAngle × speed degrees per
// second of scaled time, so it stands still while the game is paused.

#include <string>

#include "engine/core/Component.h"

namespace dp::game {

enum class Angles { x = 0, y = 1, z = 2 };

class Rotator : public Component {
public:
    Angles angle = Angles::x;  // any value but x and y spins about z
    float speed = 0.0f;
    float rotateAngle = 0.0f;  // degrees per second before the multiplier

    std::string ComponentName() const override { return "Rotator"; }

protected:
    void Update(float dt) override;
};

}  // namespace dp::game
