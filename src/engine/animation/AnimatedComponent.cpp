/*
 * Keeps system_ in step with membership: AnimationSystem::Add sets it, Remove clears it, and the
 * destructor leaves the system so that no member outlives its component.
 */
#include "engine/animation/AnimatedComponent.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"

namespace dp {

AnimatedComponent::AnimatedComponent(const AnimatedComponent& other) : Component(other) {}

AnimatedComponent::~AnimatedComponent() {
    if (system_ != nullptr) system_->Remove(*this);
}

void AnimatedComponent::OnEnable() {
    if (AnimationSystem* s = GetWorld().GetSystem<AnimationSystem>()) s->Add(*this);
}

void AnimatedComponent::OnDisable() {
    if (system_ != nullptr) system_->Remove(*this);
}

}  // namespace dp
