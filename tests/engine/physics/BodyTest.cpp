// Bodies: force modes, gravity switches, kinematic bodies, constraints and waking.
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

// Seconds in one physics step. The expected speeds below are worked out from it, so it has to
// match the step that Steps() runs: 50 steps are one second.
constexpr float dt = 0.02f;

/// Calls `push` on its body every physics step.
class Pusher final : public Component {
public:
    // May be left empty, in which case the component does nothing.
    std::function<void(Rigidbody&)> push;
    void FixedUpdate() override {
        // Needs a Rigidbody on the same object, as the pointer is dereferenced unchecked. The push
        // counts in the step it is made in: a force added in one step shows in the velocity right
        // after it.
        if (push) push(*GetComponent<Rigidbody>());
    }
};

using BodyTest = PhysicsTest;

TEST_F(BodyTest, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        const char* name;
        ForceMode mode;
        float amount;
        float mass;
        int steps;  ///< steps the force is added in
        float expected;
    };
    // Force and acceleration act for the length of a step, impulse and velocity change act at
    // once. So 10 N on 2 kg for 25 steps gives 10 * 25 * 0.02 / 2 = 2.5 m/s, and 5 m/s² for 10
    // steps gives 1 m/s whatever the mass.
    const Case cases[] = {
        {"impulse I/m", ForceMode::Impulse, 3.0f, 2.0f, 1, 1.5f},
        {"impulse on a heavy body", ForceMode::Impulse, 3.0f, 6.0f, 1, 0.5f},
        {"velocity change ignores mass", ForceMode::VelocityChange, 4.0f, 7.0f, 1, 4.0f},
        {"force F dt / m", ForceMode::Force, 10.0f, 2.0f, 1, 10.0f * dt / 2.0f},
        {"force over 25 steps", ForceMode::Force, 10.0f, 2.0f, 25, 10.0f * 25 * dt / 2.0f},
        {"acceleration ignores mass", ForceMode::Acceleration, 5.0f, 9.0f, 10, 5.0f * 10 * dt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        GameObject* go = Object("Body", {0, 5, 0});
        Box(go);
        Rigidbody* rb = Body(go, c.mass, false);
        // Captured by reference along with the case, so the Pusher must only be stepped within
        // this pass of the loop. The count drops below zero in the extra step and no force is
        // added there.
        int left = c.steps;
        go->AddComponent<Pusher>()->push = [&](Rigidbody& r) {
            if (left-- > 0) r.AddForce({c.amount, 0, 0}, c.mode);
        };
        Steps(c.steps);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
        // Applied at the step, never twice: one more step keeps the speed.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    }
}

TEST_F(BodyTest, TheSpinCapHoldsWithTheLimitOfEachStep) {
    GameObject* go = Object("Spinner", {0, 5, 0});
    Box(go);
    Rigidbody* rb = Body(go, 1.0f, false);
    // Without this, drag would slow the 12 rad/s spin that is under its limit, and the test could
    // not tell that from a cap.
    rb->angularDrag = 0;
    struct Case {
        float limit;     ///< set just before the step
        Vector3 spin;    ///< asked for before the step
        float expected;  ///< rad/s after it
    };
    const Case cases[] = {
        {7.0f, {0, 0, 50}, 7.0f},    // capped
        {2.0f, {0, 0, 50}, 2.0f},    // a lower limit from the next step on
        {20.0f, {0, 0, 12}, 12.0f},  // under a raised limit: left as it is
        {0.0f, {3, 0, 0}, 0.0f},     // no spin at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // The same body is kept through the cases, so a limit read only once would show: had the 2
        // rad/s of the second case stuck, the third would end at 2 and not at 12.
        rb->maxAngularVelocity = c.limit;
        rb->SetAngularVelocity(c.spin);
        Steps(1);
        EXPECT_NEAR(rb->angularVelocity().magnitude(), c.expected, 1e-3f);
    }
}

TEST_F(BodyTest, AColliderMovedToAnotherParentBelongsToTheBodyAboveItFromTheNextStep) {
    GameObject* a = Object("A", {-5, 5, 0});
    Rigidbody* bodyA = Body(a, 1.0f, false);
    Box(a);
    GameObject* b = Object("B", {5, 5, 0});
    Rigidbody* bodyB = Body(b, 1.0f, false);
    Box(b);
    GameObject* piece = Object("Piece", {-5, 8, 0}, a->transform());
    BoxCollider* collider = Box(piece, {0.5f, 0.5f, 0.5f});
    struct Case {
        const char* move;
        Transform* parent;
        Rigidbody* owner;  ///< after the move
    };
    const Case cases[] = {
        {"from one body to another", b->transform(), bodyB},
        {"out from under any body", nullptr, nullptr},
        {"back under a body", a->transform(), bodyA},
    };
    // Settles the starting owner. Ownership is brought up to date by a step, which is why each
    // move below is followed by one before it is read.
    Steps(1);
    ASSERT_EQ(collider->attachedRigidbody(), bodyA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        piece->transform()->SetParent(c.parent, true);
        Steps(1);
        EXPECT_EQ(collider->attachedRigidbody(), c.owner);
        // The world agrees: a ray finds the piece where it is, as the body's.
        RaycastHit hit;
        const Vector3 at = piece->transform()->position();
        // The ray runs at the piece's height, 3 m above the centres of the two bodies, so their
        // own boxes cannot be hit in its place. It starts 5 m in front and meets the half metre
        // box after 4.75 m.
        ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 0, -5}, {0, 0, 1}, hit, 10.0f));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_EQ(hit.rigidbody, c.owner);
    }
}

TEST_F(BodyTest, OffCentreImpulseTurnsTheBody) {
    GameObject* go = Object("Body", {0, 5, 0});
    Box(go);  // a 1 m cube of 1 kg: inertia 1/6 about each axis
    Rigidbody* rb = Body(go, 1.0f, false);
    // The push acts 0.5 m above the centre, so its turning impulse is (0, 0.5, 0) x (1, 0, 0) =
    // (0, 0, -0.5). Divided by the inertia of 1/6 this gives -3 rad/s about z, while the centre
    // moves at the full 1 m/s.
    rb->AddForceAtPosition({1, 0, 0}, {0, 5.5f, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().z, -3.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_LT(go->transform()->rotation().z, 0.0f) << "turned clockwise seen from the camera";
}

TEST_F(BodyTest, GravitySwitchesHoldForAwakeSleepingAndFormerlyKinematicBodies) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> before;  ///< at build
        std::function<void(Rigidbody&)> change;  ///< after one step
        bool falls;
    };
    const Case cases[] = {
        {"gravity off", [](Rigidbody& r) { r.useGravity = false; }, [](Rigidbody&) {}, false},
        {"switched off while asleep, then woken", [](Rigidbody& r) { r.Sleep(); },
         [](Rigidbody& r) {
             r.useGravity = false;
             r.WakeUp();
         },
         false},
        {"switched on while asleep",
         [](Rigidbody& r) {
             // Gravity is off before the body goes to sleep, and the change that follows does not
             // call WakeUp: switching gravity on has to wake the body by itself.
             r.useGravity = false;
             r.Sleep();
         },
         [](Rigidbody& r) { r.useGravity = true; }, true},
        {"kinematic without gravity made dynamic",
         [](Rigidbody& r) {
             // The switch is set while the body is about to be kinematic and has to be remembered
             // until it is dynamic again.
             r.useGravity = false;
             r.isKinematic = true;
         },
         [](Rigidbody& r) { r.isKinematic = false; }, false},
        {"kinematic with gravity made dynamic", [](Rigidbody& r) { r.isKinematic = true; },
         [](Rigidbody& r) { r.isKinematic = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        GameObject* go = Object("Body", {0, 10, 0});
        Box(go);
        Rigidbody* rb = Body(go);
        // Shows that the world does have gravity in this case, so that a tested body staying in
        // place is down to its own switch.
        GameObject* ref = Object("Reference", {5, 10, 0});
        Box(ref);
        Rigidbody* other = Body(ref);
        c.before(*rb);
        Steps(1);
        c.change(*rb);
        // Half a second: a body that falls drops about 1.2 m from y = 10, clearly below the 9
        // checked for, and the reference gets to about -5 m/s.
        Steps(25);
        EXPECT_LT(other->velocity().y, -4.0f) << "the reference body falls";
        if (c.falls) {
            EXPECT_LT(go->transform()->position().y, 9.0f);
        } else {
            EXPECT_NEAR(go->transform()->position().y, 10.0f, 1e-4f);
            EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
        }
    }
}

TEST_F(BodyTest, NewWorldGravityReachesSleepingBodies) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = Object("Body", {0, 10, 0});
    Box(go);
    Rigidbody* rb = Body(go);
    Steps(1);
    rb->Sleep();
    Steps(1);
    // The test means nothing unless the body is asleep here: an awake one would pick up the new
    // gravity anyway.
    ASSERT_TRUE(rb->IsSleeping());
    Physics::SetGravity({0, -3, 0});
    Steps(50);
    // One second at 3 m/s² gives 3 m/s and a drop of about 1.5 m, so the body must have been woken
    // at once by the change of gravity.
    EXPECT_NEAR(rb->velocity().y, -3.0f * 50 * dt, 0.01f);
    EXPECT_LT(go->transform()->position().y, 10.0f - 1.0f);
}

TEST_F(BodyTest, KinematicBodyIgnoresForcesAndStartsAtRestWhenMadeDynamic) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = Object("Body", {0, 3, 0});
    Box(go);
    Rigidbody* rb = Body(go);
    rb->isKinematic = true;
    // These pushes must not be stored up either: with gravity off, one that was kept would show as
    // speed once the body is made dynamic below.
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    rb->AddForce({0, 50, 0}, ForceMode::VelocityChange);
    rb->AddExplosionForce(100, {0, 0, 0}, 0, 0, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 3, 0));
    // Moved by its transform, it keeps that pose; made dynamic it starts at rest there.
    go->transform()->SetPosition({2, 3, 0});
    Steps(1);
    // The jump of 2 m took a single step, which as a speed would be 2 / 0.02 = 100 m/s. None of it
    // may carry over into the dynamic body.
    rb->isKinematic = false;
    Steps(5);
    EXPECT_NEAR(go->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-5f);
}

TEST_F(BodyTest, FrozenAxesStay) {
    GameObject* go = Object("Body", {0, 5, 1});
    Box(go);
    Rigidbody* rb = Body(go, 1.0f, false);
    rb->constraints = RigidbodyConstraints::FreezePositionZ |
                      RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;
    // Measured from the centre the point is (0.3, 0.4, 0.2), so this push turns the body about all
    // three axes, by (0.4, -0.1, -0.4). Only the z part may remain, as the other two are frozen.
    rb->AddForceAtPosition({1, 0, 1}, {0.3f, 5.4f, 1.2f}, ForceMode::Impulse);
    Steps(1);
    // Writes a speed straight onto the frozen z axis. The position there is compared exactly
    // afterwards, so even a small drift in 20 steps fails.
    rb->SetVelocity({1, 0, 3});
    Steps(20);
    EXPECT_EQ(go->transform()->position().z, 1.0f);
    EXPECT_GT(go->transform()->position().x, 0.3f);
    EXPECT_EQ(rb->angularVelocity().x, 0.0f);
    EXPECT_EQ(rb->angularVelocity().y, 0.0f);
    EXPECT_NE(rb->angularVelocity().z, 0.0f);
}

TEST_F(BodyTest, WeakPushesWakeARestingBody) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> push;
    };
    const Case cases[] = {
        {"a pull just above its weight",
         [](Rigidbody& r) {
             r.AddForce({0, 9.81f * 1.05f, 0});
         }},
        {"a small sideways push",
         [](Rigidbody& r) {
             r.AddForce({1.0f, 0, 0}, ForceMode::VelocityChange);
         }},
        {"a velocity write",
         [](Rigidbody& r) {
             r.SetVelocity({0.5f, 0, 0});
         }},
        {"an explosion",
         [](Rigidbody& r) {
             // The blast lies 3 m from the body along z, well inside its radius of 10 m.
             r.AddExplosionForce(1.0f, {0, 0.5f, -3}, 10, 0, ForceMode::VelocityChange);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Floor();
        GameObject* go = Object("Body", {0, 0.5f, 0});
        Box(go);
        Rigidbody* rb = Body(go);
        // Four seconds, long enough for the box to settle on the floor and fall asleep. The push
        // is attached only afterwards, so that nothing keeps the body awake.
        Steps(200);
        ASSERT_TRUE(rb->IsSleeping()) << "a body at rest goes to sleep";
        const Vector3 rest = go->transform()->position();
        bool pushing = true;
        go->AddComponent<Pusher>()->push = [&](Rigidbody& r) {
            if (pushing) c.push(r);
        };
        Steps(1);
        pushing = false;  // the force keeps going only for the pull
        // Goes by the case's name, so renaming that case would turn its pull into a push of one
        // step. The pull exceeds the weight by only 5%, about 0.5 m/s², and has to go on to lift
        // the box: some 6 cm in the half second that follows.
        if (std::string(c.name).starts_with("a pull")) pushing = true;
        Steps(25);
        EXPECT_GT(Vector3::Distance(go->transform()->position(), rest), 0.005f);
    }
}

}  // namespace
}  // namespace Engine::Testing
