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

TEST_F(ContactTest, KinematicBodyAndStaticColliderMeetWhicheverWayEitherIsChanged) {
    // The ball sits 7 cm off the box's edge, inside its bounding box, so their pair is kept from
    // step to step with no points; each change brings them together (by more than the box's
    // rounded edge takes off) without a move of the objects themselves. A ball on a layer the
    // box's ignores starts in it.
    struct Scene {
        GameObject* ball;
        GameObject* box;
        Transform* ballParent;
        Transform* boxParent;
    };
    struct Case {
        const char* name;
        void (*change)(Scene&);
        int ballLayer = 0;  ///< 8 ignores the box's layer
        float ballAt = 0.9f;  ///< off the corner (-0.5, 0.5) along the diagonal
    };
    const Case cases[] = {
        {"the ball's parent moves", [](Scene& s) { s.ballParent->SetPosition({0.1f, -0.1f, 0}); }},
        {"the box's parent moves", [](Scene& s) { s.boxParent->SetPosition({-0.1f, 0.1f, 0}); }},
        {"the box grows", [](Scene& s) { s.box->transform()->SetLocalScale({1.2f, 1.2f, 1.2f}); }},
        {"the ball's collider grows",
         [](Scene& s) { s.ball->GetComponent<SphereCollider>()->radius = 0.6f; }},
        {"the ball's layer meets the box's", [](Scene& s) { s.ball->layer = 0; }, 8, 0.8f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        Physics::IgnoreLayerCollision(8, 9);
        Scene s{};
        s.boxParent = Object("BoxParent", {0, 0, 0})->transform();
        s.box = Object("Box", {0, 0, 0}, s.boxParent);
        s.box->layer = 9;
        Box(s.box);
        s.ballParent = Object("BallParent", {0, 0, 0})->transform();
        s.ball = Object("Ball", {-k.ballAt, k.ballAt, 0}, s.ballParent);
        Body(s.ball)->isKinematic = true;
        Ball(s.ball, 0.5f);
        s.ball->layer = k.ballLayer;
        auto* log = s.ball->AddComponent<Recorder>();
        Steps(10);
        ASSERT_EQ(log->Count("collision"), 0);
        k.change(s);
        Steps(5);
        EXPECT_EQ(log->Count("collision"), 1);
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
