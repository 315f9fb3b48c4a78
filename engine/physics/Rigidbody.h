#pragma once
// Rigidbody: puts its object (and the colliders below it that have no nearer body) under the
// physics simulation. Settings are plain fields, applied before the next physics step or query;
// forces are gathered and applied at the next step.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

namespace PhysicsDetail {
struct BodyState;
class PhysicsWorld;
}  // namespace PhysicsDetail

/// Settings of a body built from code: `RigidbodyDesc d; d.mass = 2;
/// go->AddComponent<Rigidbody>(d);`
struct RigidbodyDesc {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    explicit Rigidbody(const RigidbodyDesc& desc);
    ~Rigidbody() override;

    float mass = 1.0f;          ///< kg, > 0
    float drag = 0.0f;          ///< linear damping per second (velocity loses drag·dt each step)
    float angularDrag = 0.05f;  ///< angular damping per second
    bool useGravity = true;
    /// Moved by its transform only; ignores forces. Switching back to dynamic keeps the pose
    /// and starts at rest.
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;  ///< rad/s

    /// Linear velocity of the centre of mass (m/s); writing a non-zero value wakes the body.
    Vector3 velocity() const;
    void SetVelocity(Vector3 value);
    /// Angular velocity (rad/s, world axes).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 value);
    /// World pose of the body's transform.
    Vector3 position() const;
    void SetPosition(Vector3 value);
    Quaternion rotation() const;
    void SetRotation(Quaternion value);
    /// World centre of mass (m).
    Vector3 worldCenterOfMass() const;

    /// Adds a force at the centre of mass, applied at the next step (see ForceMode).
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// Adds a torque (N·m, or per the mode as for AddForce).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Pushes away from `explosionPosition`, at the point of the body's colliders nearest to it
    /// (the centre of mass when it lies inside), fading linearly to nothing at `explosionRadius`
    /// (0: full force at any distance). `upwardsModifier` lowers the apparent centre by that
    /// many metres, lifting the push.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool Validate(std::string& error) override;

private:
    friend class PhysicsDetail::PhysicsWorld;
    void AddAtCenter(Vector3 f, ForceMode mode);
    void AddTorqueInternal(Vector3 t, ForceMode mode);
    std::unique_ptr<PhysicsDetail::BodyState> state_;
};

}  // namespace Engine
