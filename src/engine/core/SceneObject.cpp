/*
 * Keeps an entity's own state and passes on what affects hooks: an active flag goes to the World's
 * RefreshActive, a new component to its Reconcile. Trigger contacts go straight to the components,
 * in the order they were added.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/World.h"

namespace dp {

SceneObject::SceneObject(World& world, std::string name, std::uint64_t id)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "physics layers are 0..31");
    if (layer < 0 || layer > 31) return;
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActive(*this);
}

bool SceneObject::SurvivesSceneLoads() const {
    // The flag is kept on the root, so a child follows whichever root it has now.
    const Transform* t = &transform_;
    while (t->Parent() != nullptr) t = t->Parent();
    return t->GetObject().surviveSceneLoads_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // Must be set before Reconcile, which reads the object through it.
    component->object_ = this;
    components_.push_back(std::move(component));
    world_->Reconcile(*components_.back());
}

// Contacts reach disabled components too, so a component can enable itself in response.
void SceneObject::SendTriggerEnter(SceneObject& other) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Tested again for each component, as the hook before may have deactivated or destroyed
        // the object.
        if (!activeInHierarchy_ || destroyPending_) return;
        Component& c = *components_[i];
        if (c.created_ && !c.destroyPending_) c.OnTriggerEnter(other);
    }
}

void SceneObject::SendTriggerExit(SceneObject& other) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy_) return;
        Component& c = *components_[i];
        if (c.created_ && !c.destroyPending_) c.OnTriggerExit(other);
    }
}

}  // namespace dp
