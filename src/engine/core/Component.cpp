/*
 * Passes a component's requests on to the world of its object, with the component itself as owner,
 * so object_ must be set before these calls are made.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dp {

Transform& Component::GetTransform() const { return object_->GetTransform(); }
World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, so the world already sees the new value when it reconciles.
    object_->GetWorld().Reconcile(*this);
}

bool Component::IsActiveAndEnabled() const {
    // A pending destroy on either the component or its object makes this false, even while
    // enabled_ is still true.
    return enabled_ && !destroyPending_ && object_->ActiveInHierarchy() && !object_->IsDestroyPending();
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetWorld().StopRoutine(*this, handle); }
void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(*this); }

void Component::CallAfter(double seconds, std::function<void()> fn) {
    GetWorld().CallAfter(*this, seconds, std::move(fn));
}
void Component::CancelCalls() { GetWorld().CancelCallsOf(*this); }
bool Component::HasPendingCalls() const { return GetWorld().HasPendingCalls(*this); }

}  // namespace dp
