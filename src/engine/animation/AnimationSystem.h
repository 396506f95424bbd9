#pragma once
// Advances every active Animator and ClipPlayer once per frame, in frame step 7, with
// the scaled delta: a time scale of 0 freezes all animation. Add it before building
// scenes: world.AddSystem<AnimationSystem>().

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace dp {

class AnimatedComponent;

class AnimationSystem : public EngineSystem {
public:
    AnimationSystem() = default;
    ~AnimationSystem() override;

    SystemPhase Phase() const override { return SystemPhase::Animation; }
    void OnAnimation(World& world, float scaledDt) override;
    std::size_t Count() const;  // components currently advanced

private:
    friend class AnimatedComponent;
    void Add(AnimatedComponent& c);
    void Remove(AnimatedComponent& c);

    std::vector<Ref<AnimatedComponent>> members_;
    bool adopted_ = false;
};

}  // namespace dp
