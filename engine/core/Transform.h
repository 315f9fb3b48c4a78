#pragma once
// Transform: position, rotation and scale of a game object relative to its parent.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform final : public Component {
public:
    Transform() = default;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 value);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion value);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 value);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    /// World position (m).
    Vector3 position() const;
    void SetPosition(Vector3 value);
    Quaternion rotation() const;
    void SetRotation(Quaternion value);
    void SetPositionAndRotation(Vector3 p, Quaternion r);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// World scale, ignoring shear.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    /// Moves by `delta` in world space (or local axes when `self` is true).
    void Translate(Vector3 delta, bool self = false);
    /// Rotates by Euler degrees about local axes (or world axes when `self` is false).
    void Rotate(Vector3 eulerDegrees, bool self = true);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Transform* parent() const { return parent_; }
    /// Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    /// Child by name, or by a path "A/B" below this transform; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// Every live child in order.
    std::vector<Transform*> children() const;
    /// Calls fn(Transform*) for every live child in order, without allocating (walks that run
    /// every frame); a child added during the walk may or may not be visited.
    template <class Fn>
    void ForEachChild(Fn&& fn) const {
        for (size_t i = 0; i < children_.size(); ++i)
            if (Transform* c = children_[i]; c && !c->IsDestroyed()) fn(c);
    }

    /// Counter bumped whenever this transform's world pose may have changed (its own or an
    /// ancestor's); lets physics and rendering sync only what moved.
    uint64_t poseVersion() const { return poseVersion_; }
    /// Counter bumped whenever any transform changes its parent: the physics world then finds
    /// each collider's body again (a collider moved from under one body to another).
    static uint64_t hierarchyVersion();

private:
    friend class GameObject;
    friend class World;
    friend struct WorldAccess;
    friend class Object;
    void Touched();
    void RemoveChild(Transform* child);
    void CompactChildren() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    mutable std::vector<Transform*> children_;  ///< null entries are children removed during a walk
    mutable bool childrenHoles_ = false;
    uint64_t poseVersion_ = 1;
};

}  // namespace Engine
