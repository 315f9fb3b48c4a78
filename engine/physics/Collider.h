#pragma once
// Collider: a shape in the physics world. A collider belongs to the nearest Rigidbody on its
// object or an ancestor (several colliders under one body make a compound), else it is static.
// Each collider keeps its own instance id: rays and contacts report the child collider, not the
// body.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Rigidbody;
struct Bounds;
namespace PhysicsDetail {
struct ColliderState;
class PhysicsWorld;
}  // namespace PhysicsDetail

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    float friction = 0.6f;    ///< combined with the other side's by averaging
    float bounciness = 0.0f;  ///< 0..1, combined by averaging
    Vector3 center;           ///< shape centre in the object's local space (m, before scale)

    /// The body this collider moves with (an ancestor's for a child of a compound), or null.
    Rigidbody* attachedRigidbody() const;
    /// Nearest point on the collider's surface to `position` (world), or `position` itself when
    /// it lies inside.
    Vector3 ClosestPoint(Vector3 position) const;
    /// True when `position` (world) lies inside or on the collider.
    bool Contains(Vector3 position) const;
    /// World-space centre of the shape.
    Vector3 worldCenter() const;
    /// World axis-aligned box around the shape: min and max corners.
    void GetWorldBounds(Vector3& min, Vector3& max) const;
    /// Ray test against this shape alone; `distance` from the origin, false when missed or
    /// when the origin lies inside.
    bool RaycastShape(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const;

    virtual ShapeKind kind() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Local half extents / radius and height after the object's world scale.
    struct Scaled {
        Vector3 halfExtents;   ///< box
        float radius = 0;      ///< sphere, capsule
        float halfHeight = 0;  ///< capsule: half the distance between the end sphere centres
        int axis = 1;          ///< capsule direction: 0 x, 1 y, 2 z
    };
    virtual Scaled ScaledShape(Vector3 lossyScale) const = 0;

private:
    friend class PhysicsDetail::PhysicsWorld;
    friend class Rigidbody;
    std::unique_ptr<PhysicsDetail::ColliderState> state_;
};

}  // namespace Engine
