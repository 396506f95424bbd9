#pragma once
// The intro camera of a level whose data gives it a view of its own: while the intro plays,
// the camera stands at that eye and looks at that point, in place of the view beside the
// trainer (a level can need the trainer and its objective framed clear of the instruction
// box, or a camera kept out of a gate's ring).

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace dp::game {

class IntroView : public Cloneable<IntroView> {
public:
    struct View {
        glm::vec3 eye{0.0f};
        glm::vec3 lookAt{0.0f};
    };
    std::vector<std::optional<View>> levels;  // by level index

    std::string ComponentName() const override { return "IntroView"; }

protected:
    void LateUpdate(float dt) override;
};

}  // namespace dp::game
