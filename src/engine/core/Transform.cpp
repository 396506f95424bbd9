/*
 * Converts between local and world space and keeps the parent links. Only local values are stored:
 * a world getter climbs the parent chain when called, and a world setter takes the parent's share
 * out before storing. Nothing is cached, so moving a parent needs no update of its children.
 * SetParent relinks first, then restores the pose, and last lets the World recompute the active
 * state.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace dp {

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Read right to left: a point is scaled, then rotated, then moved, and the parent's matrix is
    // applied after that.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
}

// An inverse exists only while no scale axis along the chain is zero.
glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
    if (parent_ == nullptr) return localPosition_;
    return glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& positionWorld) {
    if (parent_ == nullptr) {
        localPosition_ = positionWorld;
        return;
    }
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    localPosition_ = glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(positionWorld, 1.0f));
}

glm::quat Transform::Rotation() const {
    if (parent_ == nullptr) return localRotation_;
    // Normalized at each level so that rounding does not build up along a deep chain.
    return glm::normalize(parent_->Rotation() * localRotation_);
}

void Transform::SetRotation(const glm::quat& rotationWorld) {
    glm::quat q = glm::normalize(rotationWorld);
    // Rotation() computes parent * local, so the parent's inverse has to stand on the left to
    // cancel it.
    localRotation_ = parent_ == nullptr ? q : glm::normalize(glm::inverse(parent_->Rotation()) * q);
}

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degreesWorld) { SetRotation(QuatFromEuler(degreesWorld)); }

void Transform::SetPositionAndRotation(const glm::vec3& positionWorld, const glm::quat& rotationWorld) {
    SetPosition(positionWorld);
    SetRotation(rotationWorld);
}

glm::vec3 Transform::LossyScale() const {
    // Multiplied axis by axis without regard to rotation, so it is an approximation when a rotated
    // child sits under an unevenly scaled parent.
    return parent_ == nullptr ? localScale_ : parent_->LossyScale() * localScale_;
}

void Transform::SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = QuatFromEuler(degrees); }

glm::vec3 Transform::Forward() const { return glm::normalize(Rotation() * glm::vec3(0, 0, 1)); }
glm::vec3 Transform::Right() const { return glm::normalize(Rotation() * glm::vec3(1, 0, 0)); }
glm::vec3 Transform::Up() const { return glm::normalize(Rotation() * glm::vec3(0, 1, 0)); }

void Transform::SetForward(const glm::vec3& directionWorld) {
    SetRotation(LookRotation(directionWorld, glm::vec3(0, 1, 0)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& pointLocal) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(pointLocal, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& pointWorld) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(pointWorld, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& directionLocal) const {
    return Rotation() * directionLocal;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& directionWorld) const {
    return glm::inverse(Rotation()) * directionWorld;
}

void Transform::RotateLocal(const glm::vec3& eulerDegrees) {
    // The new turn on the right acts in the object's own frame; RotateWorld puts it on the left to
    // act in the world's.
    SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

void Transform::RotateWorld(const glm::vec3& eulerDegrees) {
    SetRotation(QuatFromEuler(eulerDegrees) * Rotation());
}

void Transform::LookAt(const glm::vec3& targetWorld, const glm::vec3& upWorld) {
    glm::vec3 d = targetWorld - Position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, upWorld));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // A transform cannot become its own ancestor.
    for (Transform* p = parent; p != nullptr; p = p->parent_) {
        assert(p != this && "SetParent would make a cycle");
        if (p == this) return;
    }
    // Read while the old parent is still linked; after the relink these calls would give the pose
    // under the new parent.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    // A newcomer goes last among its siblings.
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 becomes local scale 3. A zero parent axis cannot
        // be divided by, so the world value is stored as it is.
        glm::vec3 ps = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    // Comes last because it can run component hooks, which then see finished links and the final
    // pose.
    owner_->GetWorld().RefreshActive(*owner_);
}

Transform& Transform::GetChild(int index) const {
    assert(index >= 0 && index < ChildCount() && "child index out of range");
    return *children_[static_cast<std::size_t>(index)];
}

Transform* Transform::FindChild(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_->Name() == name) return c;
    return nullptr;
}

int Transform::SiblingIndex() const {
    // A root has no siblings list and reports 0, the same as a first child.
    if (parent_ == nullptr) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p != nullptr; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

}  // namespace dp
