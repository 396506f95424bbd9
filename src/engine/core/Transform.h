#pragma once
// Position, rotation and scale of a scene object, with its parent and ordered children.
// Left-handed: +y up, +z forward, +x right. Euler angles are degrees applied z, then x,
// then y about the world axes, and read back each in 0..360.
// World values are computed from the local ones through the parent chain on demand.

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Rotation.h"

namespace dp {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetObject() const { return *owner_; }

    // World space.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& positionWorld);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotationWorld);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degreesWorld);
    void SetPositionAndRotation(const glm::vec3& positionWorld, const glm::quat& rotationWorld);
    glm::vec3 LossyScale() const;

    // Parent space.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }

    // Unit axes in world space.
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    void SetForward(const glm::vec3& directionWorld);  // keeps up as close to world up as possible

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& pointLocal) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& pointWorld) const;
    glm::vec3 TransformDirection(const glm::vec3& directionLocal) const;    // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& directionWorld) const;

    void TranslateWorld(const glm::vec3& deltaWorld) { SetPosition(Position() + deltaWorld); }
    void TranslateLocal(const glm::vec3& deltaLocalAxes) { TranslateWorld(TransformDirection(deltaLocalAxes)); }
    void RotateLocal(const glm::vec3& eulerDegrees);  // about the object's own axes
    void RotateWorld(const glm::vec3& eulerDegrees);  // about the world axes
    void LookAt(const glm::vec3& targetWorld, const glm::vec3& upWorld = glm::vec3(0, 1, 0));

    // Hierarchy. SetParent keeps the world pose by default; null makes a root.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    Transform* FindChild(std::string_view name) const;  // direct children, by object name
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform& Root();

private:
    friend class World;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace dp
