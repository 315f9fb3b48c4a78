/*
 * Registers joints with PhysicsWorld, checks their fields and measures built joints. The
 * measurements share state_: frameA is the joint frame in body a's space, and frameB the one in
 * body b's space, or in the world when b is null. Multiplying each by its object's current pose
 * gives two world frames that are compared for distance or angle; until framesKnown is set and a
 * exists, the measurements are 0.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using PhysicsDetail::PhysicsWorld;

Joint::Joint() : state_(std::make_unique<PhysicsDetail::JointState>()) {}

Joint::~Joint() {
    if (state_->registered) PhysicsWorld::I().Unregister(this);
}

void Joint::OnEnable() {
    PhysicsWorld::I().Register(this);
}
void Joint::OnDisable() {
    PhysicsWorld::I().Unregister(this);
}
void Joint::OnDestroy() {
    PhysicsWorld::I().Unregister(this);
}

bool Joint::Validate(std::string& error) {
    if (!connectedBody) {
        error = "connectedBody: a joint needs the body it connects to";
        return false;
    }
    // Compares the squared length, so an axis shorter than 0.0001 counts as zero.
    if (axis.sqrMagnitude() < 1e-8f) {
        error = "axis: must not be zero";
        return false;
    }
    if (!GetComponent<Rigidbody>()) {
        error = "connectedBody: the joint's own object has no Rigidbody";
        return false;
    }
    // A joint to its own body is never built, so the part would hang loose without a word.
    if (connectedBody.Get() == GetComponent<Rigidbody>()) {
        error = "connectedBody: names the joint's own body; name the body it connects to";
        return false;
    }
    return true;
}

bool HingeJoint::Validate(std::string& error) {
    if (!Joint::Validate(error)) return false;
    // Limits are compared only when in use; equal ones pass.
    if (useLimits && limitMin > limitMax) {
        error = "limitMin: must not exceed limitMax";
        return false;
    }
    return true;
}

bool CharacterJoint::Validate(std::string& error) {
    if (!Joint::Validate(error)) return false;
    if (lowTwistLimit > highTwistLimit) {
        error = "lowTwistLimit: must not exceed highTwistLimit";
        return false;
    }
    if (swing1Limit < 0 || swing2Limit < 0) {
        error =
            std::string(swing1Limit < 0 ? "swing1Limit" : "swing2Limit") + ": must not be negative";
        return false;
    }
    return true;
}

namespace {
btTransform Pose(const Transform* t) {
    return PhysicsDetail::ToBt(t->position(), t->rotation());
}
}  // namespace

float Joint::AnchorSeparation() const {
    const auto& js = *state_;
    if (!js.framesKnown || !js.a) return 0;
    btVector3 pa = (Pose(js.a->transform()) * js.frameA).getOrigin();
    btVector3 pb = (js.b ? Pose(js.b->transform()) * js.frameB : js.frameB).getOrigin();
    return (pa - pb).length();
}

float HingeJoint::CurrentAngle() const {
    const auto& js = *state_;
    if (!js.framesKnown || !js.a) return 0;
    btTransform fa = Pose(js.a->transform()) * js.frameA;
    btTransform fb = js.b ? Pose(js.b->transform()) * js.frameB : js.frameB;
    // The hinge frame turns about its z axis.
    btQuaternion rel = fb.getRotation().inverse() * fa.getRotation();
    // q and -q are the same turn; keeping w from being negative holds the angle within ±180°. A
    // turn of 270° has z = 0.707, w = -0.707, flips to z = -0.707, w = 0.707 and reads as -90°.
    if (rel.w() < 0) rel = -rel;
    return 2.0f * std::atan2(rel.z(), rel.w()) * Mathf::Rad2Deg;
}

void CharacterJoint::CurrentAngles(float& twist, float& swing1, float& swing2) const {
    twist = swing1 = swing2 = 0;
    const auto& js = *state_;
    if (!js.framesKnown || !js.a) return;
    auto pose = [](const Transform* t) {
        return PhysicsDetail::ToBt(t->position(), t->rotation());
    };
    btTransform fa = pose(js.a->transform()) * js.frameA;
    btTransform fb = js.b ? pose(js.b->transform()) * js.frameB : js.frameB;
    // This is b seen from a, the reverse of the order in HingeJoint::CurrentAngle().
    btQuaternion rel = fa.getRotation().inverse() * fb.getRotation();
    if (rel.w() < 0) rel = -rel;
    // Split into a twist about the frame's x axis and the swing that follows it.
    btQuaternion tw(rel.x(), 0, 0, rel.w());
    // At a half-turn swing x and w both vanish and the twist is undefined; normalize() would
    // divide by zero, so the twist is taken as none.
    if (tw.length2() < 1e-12f) tw = btQuaternion(0, 0, 0, 1);
    tw.normalize();
    twist = 2.0f * std::atan2(tw.x(), tw.w()) * Mathf::Rad2Deg;
    // rel = sw * tw, so taking the twist off on the right leaves the swing, which has no x part.
    btQuaternion sw = rel * tw.inverse();
    if (sw.w() < 0) sw = -sw;
    float s = std::sqrt(sw.y() * sw.y() + sw.z() * sw.z());
    float angle = 2.0f * std::atan2(s, sw.w()) * Mathf::Rad2Deg;
    // Shares the swing angle between the two axes in proportion to the z and y parts: 50° about an
    // axis with y = 0.6 and z = 0.8 gives swing1 = 40 and swing2 = 30. Without swing there is
    // nothing to divide by, and both stay 0.
    if (s > 1e-9f) {
        swing1 = angle * sw.z() / s;
        swing2 = angle * sw.y() / s;
    }
}

UPFLOAT_REGISTER(Joint, "Joint") {
    t.Field("connectedBody", &Joint::connectedBody);
    t.Field("anchor", &Joint::anchor);
    t.Field("axis", &Joint::axis);
    t.Field("enableCollision", &Joint::enableCollision);
}
UPFLOAT_REGISTER(HingeJoint, "HingeJoint") {
    t.Base<Joint>();
    t.Field("useLimits", &HingeJoint::useLimits);
    t.Field("limitMin", &HingeJoint::limitMin);
    t.Field("limitMax", &HingeJoint::limitMax);
}
UPFLOAT_REGISTER(CharacterJoint, "CharacterJoint") {
    t.Base<Joint>();
    t.Field("swingAxis", &CharacterJoint::swingAxis);
    t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    t.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    t.Field("swing1Limit", &CharacterJoint::swing1Limit);
    t.Field("swing2Limit", &CharacterJoint::swing2Limit);
}
UPFLOAT_REGISTER(FixedJoint, "FixedJoint") {
    t.Base<Joint>();
}

}  // namespace Engine
