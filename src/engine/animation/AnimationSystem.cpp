#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/AnimatedComponent.h"
#include "engine/core/World.h"

namespace dp {

AnimationSystem::~AnimationSystem() {
    for (auto& ref : members_)
        if (AnimatedComponent* c = ref.Get()) c->system_ = nullptr;
}

void AnimationSystem::Add(AnimatedComponent& c) {
    if (c.system_ == this) return;
    c.system_ = this;
    members_.emplace_back(c);
}

void AnimationSystem::Remove(AnimatedComponent& c) {
    c.system_ = nullptr;
    std::erase_if(members_, [&](const Ref<AnimatedComponent>& r) { return r.Unchecked() == &c; });
}

std::size_t AnimationSystem::Count() const { return members_.size(); }

void AnimationSystem::OnAnimation(World& world, float scaledDt) {
    // Components enabled before this system was added have not found it; take them in now.
    if (!adopted_) {
        adopted_ = true;
        for (AnimatedComponent* c : world.FindObjectsOfType<AnimatedComponent>())
            if (c->IsActiveAndEnabled()) Add(*c);
    }
    if (scaledDt <= 0.0f) return;
    // Event callbacks may enable, disable or make animated components; walk a snapshot.
    const std::vector<Ref<AnimatedComponent>> snapshot = members_;
    for (const auto& ref : snapshot) {
        AnimatedComponent* c = ref.Get();
        if (c == nullptr || c->system_ != this || !c->IsActiveAndEnabled()) continue;
        c->Advance(scaledDt);
    }
}

}  // namespace dp
