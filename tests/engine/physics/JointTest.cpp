// Joints: a fixed joint holds a pose, a hinge turns within its limits in the direction they
// name, a cone-twist limb stays inside its cone.
#include <cmath>

#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using JointTest = PhysicsTest;

TEST_F(JointTest, FixedJointHoldsTwoBodiesInTheirPoseThroughAFall) {
    Floor();
    GameObject* a = Object("A", {0, 2, 0});
    Box(a, {0.5f, 0.5f, 0.5f});
    Body(a);
    GameObject* b = Object("B", {0.5f, 2.6f, 0});
    Ball(b, 0.25f);
    Body(b, 2.0f);
    a->AddComponent<FixedJoint>()->connectedBody = b->GetComponent<Rigidbody>();
    const Vector3 offset = b->transform()->position() - a->transform()->position();
    Steps(100);
    // The offset is turned back into A's own frame, so tumbling as a pair does not count as slip
    // in the joint. A starts unrotated, so the offset taken before the fall is already in that
    // frame.
    const Vector3 now = Quaternion::Inverse(a->transform()->rotation()) *
                        (b->transform()->position() - a->transform()->position());
    EXPECT_LT(Vector3::Distance(now, offset), 0.01f);
    EXPECT_LT(a->transform()->position().y, 1.0f) << "they fell together";
}

TEST_F(JointTest, HingeTurnsWithinItsLimitsInTheirDirection) {
    struct Case {
        const char* name;
        float torque;  ///< about +z
        float expected;
    };
    // The limits set below are unequal, so a hinge that turned the wrong way round would stop near
    // 10 or -45 degrees and fail both cases.
    const Case cases[] = {{"turned forwards", 5.0f, 45.0f}, {"turned backwards", -5.0f, -10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        GameObject* door = Object("Door", {0.5f, 0, 0});
        Box(door, {1, 0.2f, 0.2f});
        Rigidbody* rb = Body(door, 1.0f, false);
        auto* hinge = door->AddComponent<HingeJoint>();  // held to the world at its left end
        // The box is 1 m long with its centre at x = 0.5, so this local anchor falls on the world
        // origin.
        hinge->anchor = {-0.5f, 0, 0};
        hinge->axis = {0, 0, 1};
        hinge->useLimits = true;
        hinge->limitMin = -10;
        hinge->limitMax = 45;
        for (int i = 0; i < 100; ++i) {
            rb->AddTorque({0, 0, c.torque});
            Steps(1);
        }
        EXPECT_NEAR(hinge->CurrentAngle(), c.expected, 3.0f);
        // The comparison is on a 0 to 360 scale: turned backwards expects 360 - 10 = 350, while 45
        // stays as it is.
        EXPECT_NEAR(door->transform()->eulerAngles().z,
                    c.expected < 0 ? 360 + c.expected : c.expected, 3.0f)
            << "the angle is the body's own turn about the axis";
        EXPECT_LT(hinge->AnchorSeparation(), 0.01f);
    }
}

TEST_F(JointTest, ConeTwistLimbStaysInsideItsCone) {
    // An arm hanging from a kinematic shoulder, kicked sideways hard.
    GameObject* shoulder = Object("Shoulder", {0, 3, 0});
    Box(shoulder, {0.2f, 0.2f, 0.2f});
    Body(shoulder)->isKinematic = true;
    GameObject* arm = Object("Arm", {0, 2.6f, 0});
    auto* cap = arm->AddComponent<CapsuleCollider>();
    cap->radius = 0.05f;
    cap->height = 0.6f;
    Rigidbody* rb = Body(arm);
    auto* joint = arm->AddComponent<CharacterJoint>();
    joint->connectedBody = shoulder->GetComponent<Rigidbody>();
    // The arm's top end, at y = 2.6 + 0.3 = 2.9, which is also the underside of the shoulder box.
    joint->anchor = {0, 0.3f, 0};
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->swing1Limit = 30;
    joint->swing2Limit = 20;
    joint->lowTwistLimit = -15;
    joint->highTwistLimit = 15;
    Steps(1);
    rb->AddForceAtPosition({4, 0, 4}, {0, 2.3f, 0}, ForceMode::Impulse);
    rb->AddTorque({0, 0.003f, 0},
                  ForceMode::Impulse);  // a thin limb: little inertia about its length
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        float twist, s1, s2;
        joint->CurrentAngles(twist, s1, s2);
        // The cone is an ellipse of the two swing limits.
        const float cone = std::sqrt((s1 / 30) * (s1 / 30) + (s2 / 20) * (s2 / 20));
        // The largest share of a limit used so far, where 1 is exactly on it. Swings of 15 and 10
        // degrees give sqrt(0.25 + 0.25), about 0.71. Dividing the size of the twist by 15 works
        // because its two limits are equal and opposite.
        worst = std::max({worst, cone, std::fabs(twist) / 15});
    }
    // Without this lower bound, a kick too weak to reach the cone would pass with the limits never
    // put to work.
    EXPECT_GT(worst, 0.8f) << "the kick reaches the limit";
    EXPECT_LT(worst, 1.2f) << "and the limit holds";
    EXPECT_LT(joint->AnchorSeparation(), 0.01f);
}

}  // namespace
}  // namespace Engine::Testing
