// Contacts: the relative velocity of an impact, who hears it, and fast bodies.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, DropFromTwoMetresReportsTheImpactSpeedToBothSides) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<Recorder>();
    GameObject* ball = Object("Ball", {0, 2.25f, 0});  // its bottom 2 m above the floor
    Body(ball);
    Ball(ball, 0.25f);
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(60);
    ASSERT_GE(ballLog->Count("collision"), 1);
    ASSERT_GE(floorLog->Count("collision"), 1);
    const float expected = std::sqrt(2.0f * 9.81f * 2.0f);
    EXPECT_NEAR(ballLog->log[0].relativeVelocity.magnitude(), expected, 0.3f);
    EXPECT_NEAR(floorLog->log[0].relativeVelocity.magnitude(), expected, 0.3f);
    EXPECT_EQ(ballLog->log[0].other, "Floor");
    EXPECT_EQ(floorLog->log[0].other, "Ball");
    EXPECT_EQ(ballLog->log[0].step, floorLog->log[0].step);
}

TEST_F(ContactTest, CollisionGoesToTheBodysObjectNotTheChildCollider) {
    Floor();
    GameObject* body = Object("Body", {0, 1, 0});
    Body(body);
    GameObject* part = Object("Part", {0, 1, 0}, body->transform());
    Box(part);
    auto* bodyLog = body->AddComponent<Recorder>();
    auto* partLog = part->AddComponent<Recorder>();
    Steps(40);
    EXPECT_EQ(bodyLog->Count("collision"), 1);
    EXPECT_EQ(bodyLog->log.at(0).self, "Part");
    EXPECT_TRUE(partLog->log.empty());
}

TEST_F(ContactTest, ChildCollidersOfACompoundFollowTheirOwnLayers) {
    Physics::IgnoreLayerCollision(8, 9);
    GameObject* floor = Floor();
    floor->layer = 9;
    auto* floorLog = floor->AddComponent<Recorder>();
    GameObject* body = Object("Body", {0, 2, 0});
    Body(body);
    Box(Object("Hull", {0, 2, 0}, body->transform()));
    GameObject* ghost = Object("Ghost", {0, 1.0f, 0}, body->transform());
    ghost->layer = 8;  // hangs below the hull and passes through the floor
    Box(ghost, {0.5f, 0.5f, 0.5f});
    Steps(100);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.03f) << "the hull rests on the floor";
    ASSERT_GE(floorLog->Count("collision"), 1);
    for (const auto& e : floorLog->log) EXPECT_EQ(e.other, "Hull");
}

TEST_F(ContactTest, KinematicBodyAndStaticColliderHearEachMeetingWhileEitherIsPlacedByCode) {
    // Neither is moved by the solver, so their pair is only tested again once one is placed anew.
    for (const bool moveTheStatic : {false, true}) {
        SCOPED_TRACE(moveTheStatic ? "the static collider moves" : "the kinematic body moves");
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        GameObject* wall = Object("Wall", {0, 0, 0});
        Box(wall);
        GameObject* ball = Object("Ball", {-3, 0, 0});
        Body(ball)->isKinematic = true;
        Ball(ball, 0.5f);
        auto* log = ball->AddComponent<Recorder>();
        GameObject* mover = moveTheStatic ? wall : ball;
        const Vector3 apart = moveTheStatic ? Vector3{2, 0, 0} : Vector3{-3, 0, 0};
        // 1 cm into each other.
        const Vector3 touching = moveTheStatic ? Vector3{-2.01f, 0, 0} : Vector3{-0.99f, 0, 0};
        mover->transform()->SetPosition(apart);
        Steps(5);
        mover->transform()->SetPosition(touching);
        Steps(20);
        EXPECT_EQ(log->Count("collision"), 1) << "one enter however long they rest together";
        mover->transform()->SetPosition(apart);
        Steps(5);
        mover->transform()->SetPosition(touching);
        Steps(5);
        EXPECT_EQ(log->Count("collision"), 2) << "and another when they meet again";
    }
}

TEST_F(ContactTest, ContinuousDetectionStopsAFastSmallSphereAtAThinWall) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        GameObject* wall = Object("Wall", {0, 0, 0});
        Box(wall, {0.1f, 4, 4});
        GameObject* ball = Object("Ball", {-3.27f, 0, 0});
        Rigidbody* rb = Body(ball, 0.1f, false);
        rb->collisionDetectionMode =
            continuous ? CollisionDetectionMode::Continuous : CollisionDetectionMode::Discrete;
        Ball(ball, 0.05f);  // 0.1 m across
        rb->SetVelocity({100, 0, 0});
        Steps(10);
        if (continuous)
            EXPECT_LT(ball->transform()->position().x, 0.0f) << "stopped by the wall";
        else
            EXPECT_GT(ball->transform()->position().x, 0.0f)
                << "without it the sphere tunnels through";
    }
}

}  // namespace
}  // namespace Engine::Testing
