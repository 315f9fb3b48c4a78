#pragma once
// Joint: ties the Rigidbody on its object to `connectedBody`. The anchor and axes are in the
// object's local space; the connected side is fixed where it sits when the joint is built, so a
// joint holds the pose the content gives.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Rigidbody;
namespace PhysicsDetail {
struct JointState;
class PhysicsWorld;
}  // namespace PhysicsDetail

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    /// The other body; content must name one. Built from code without one, the joint holds
    /// its body to the world.
    Ref<Rigidbody> connectedBody;
    Vector3 anchor;                ///< local point (m, before scale)
    Vector3 axis{1, 0, 0};         ///< local main axis (hinge axis, twist axis)
    bool enableCollision = false;  ///< whether the two bodies collide with each other

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool Validate(std::string& error) override;

    enum class Kind : uint8_t { Hinge, Character, Fixed };
    virtual Kind kind() const = 0;

    /// World distance between the anchor as this body carries it and as the connected body
    /// carries it (m); 0 for a joint holding perfectly, and before the joint is built.
    float AnchorSeparation() const;

protected:
    friend class PhysicsDetail::PhysicsWorld;
    std::unique_ptr<PhysicsDetail::JointState> state_;
};

/// Turns about `axis` through `anchor`, optionally within [limitMin, limitMax] degrees of the
/// pose it was built in.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    float limitMin = 0.0f;  ///< degrees
    float limitMax = 0.0f;  ///< degrees
    Kind kind() const override { return Kind::Hinge; }
    bool Validate(std::string& error) override;

    /// Turn of this body about the axis relative to the connected body, from the pose the joint
    /// was built in (degrees, right-handed about the world axis); zero before it is built.
    float CurrentAngle() const;
};

/// A ball joint with limits, for ragdoll limbs: twist about `axis` within [lowTwistLimit,
/// highTwistLimit] degrees, swing about `swingAxis` within ±swing1Limit and about the third axis
/// within ±swing2Limit.
class CharacterJoint final : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20.0f;  ///< degrees
    float highTwistLimit = 70.0f;  ///< degrees
    float swing1Limit = 40.0f;     ///< degrees
    float swing2Limit = 40.0f;     ///< degrees
    Kind kind() const override { return Kind::Character; }
    bool Validate(std::string& error) override;

    /// Current twist and swing angles of the connected body relative to the pose the joint was
    /// built in (degrees); zero before it is built.
    void CurrentAngles(float& twist, float& swing1, float& swing2) const;
};

/// Holds the two bodies in the relative pose they were built in.
class FixedJoint final : public Joint {
public:
    Kind kind() const override { return Kind::Fixed; }
};

}  // namespace Engine
