#pragma once
// Base of the components the AnimationSystem advances (Animator, ClipPlayer). They join
// the system while active and enabled and are advanced in frame step 7 with the scaled
// delta, in the order they joined.

#include "engine/core/Component.h"

namespace dp {

class AnimationSystem;

class AnimatedComponent : public Component {
public:
    AnimatedComponent() = default;
    AnimatedComponent(const AnimatedComponent& other);  // not registered with the system
    ~AnimatedComponent() override;

    // Moves time on by `scaledDt` seconds and poses the model. Called by the system.
    virtual void Advance(float scaledDt) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    AnimationSystem* system_ = nullptr;
};

}  // namespace dp
