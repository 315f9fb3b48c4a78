// Queries: rays, sphere overlaps, closest points and explosions, and the poses they see.
#include <algorithm>
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using QueryTest = PhysicsTest;

// Starts 10 m in front of the origin, so a hit at distance d lies at z = d - 10.
const Ray alongZ({0, 0, -10}, {0, 0, 1});

TEST_F(QueryTest, RayReportsTheNearestChildColliderOfACompoundBody) {
    GameObject* body = Object("Body", {0, 0, 0});
    Rigidbody* rb = Body(body, 1.0f, false);
    // Neither child gets a Rigidbody of its own, so both colliders belong to the body on the
    // parent.
    GameObject* back = Object("Back", {0, 0, 2}, body->transform());
    BoxCollider* backBox = Box(back);
    GameObject* front = Object("Front", {0, 0, -2}, body->transform());
    BoxCollider* frontBox = Box(front);
    (void)backBox;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider, frontBox);
    EXPECT_EQ(hit.collider->GetInstanceID(), frontBox->GetInstanceID());
    EXPECT_NE(hit.collider->GetInstanceID(), rb->GetInstanceID());
    // The hit names the child's collider, but its rigidbody and transform are those of the parent
    // that carries the body.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, body->transform());
    // The front box is centred at z = -2 and reaches 0.5 m towards the ray: its face is at -2.5,
    // which is 7.5 m from the start at -10.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, -2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(front->GetComponent<Rigidbody>(), nullptr) << "the child's own object has no body";
}

TEST_F(QueryTest, LayerMasksAndTriggersChooseWhatARaySees) {
    // Along the ray: a trigger on layer 0, a box on layer 2, a box on layer 8, a box on layer 0.
    auto place = [](const char* name, float z, int layer, bool trigger) {
        GameObject* go = Object(name, {0, 0, z});
        go->layer = layer;
        Box(go, {1, 1, 1}, trigger);
    };
    struct Case {
        const char* name;
        // Bit n lets the ray see layer n, so 1 << 8 sees layer 8 and nothing else.
        int32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    // The expected name is the first object along the ray that passes both the mask and the
    // trigger setting. Ignoring triggers removes Zone, and a mask without layer 2 removes Two,
    // which leaves Eight in front.
    const Case cases[] = {
        {"default: triggers are hit", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, "Zone"},
        {"triggers ignored; layer 2 is not a default ray layer", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore, "Eight"},
        {"every layer", Physics::AllLayers, QueryTriggerInteraction::Ignore, "Two"},
        {"only layer 0", 1 << 0, QueryTriggerInteraction::Ignore, "Zero"},
        {"only layer 8", 1 << 8, QueryTriggerInteraction::Collide, "Eight"},
        {"a layer nobody is on", 1 << 9, QueryTriggerInteraction::Collide, ""},
    };
    place("Zone", -4, 0, true);
    place("Two", -2, 2, false);
    place("Eight", 0, 8, false);
    place("Zero", 2, 0, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool any = Physics::Raycast(alongZ, hit, Mathf::Infinity, c.mask, c.triggers);
        // The collider is read only after a reported hit; a miss is compared as an empty name.
        EXPECT_EQ(any ? hit.collider->name() : std::string(), c.expected);
    }
}

TEST_F(QueryTest, AStaticColliderResizedInPlayIsMetAtItsNewSizeOnly) {
    // A static box resized every frame, as the tool buttons follow the camera, while a ball
    // falls past its edge: rays between the steps and the ball see the size it has now.
    struct Case {
        const char* name;
        float width;  ///< the box's after the change
        bool hit;     ///< a ray and the ball 0.8 m off its centre meet it
    };
    const Case cases[] = {
        {"grown under the ball", 2.0f, true},
        {"shrunk away from it", 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        GameObject* button = Object("Button", {0, 0, 0});
        // Starts at the other case's width, 3 - 2 = 1 or 3 - 1 = 2, so a query or step that still
        // used the first size would give the wrong answer in both cases. At 0.8 m off centre, a
        // half width of 1 is met and one of 0.5 is missed, even by the ball, whose near side is at
        // 0.6.
        BoxCollider* box = Box(button, {3 - c.width, 1, 1});
        GameObject* ball = Object("Ball", {0.8f, 2, 0});
        Body(ball);
        Ball(ball, 0.2f);
        auto* log = ball->AddComponent<Recorder>();
        // One step at the old width lets the simulation take the box in before it is resized.
        Steps(1);
        for (int frame = 0; frame < 60; ++frame) {
            // The same width after a hair off it: placed anew each time.
            box->size.x = c.width + (frame % 2 ? 0.0f : 1e-4f);
            // At z = 0.4 the ray is within the box's half depth of 0.5 but outside the ball's
            // radius of 0.2, so the ball never blocks it.
            const Ray down({0.8f, 5, 0.4f}, {0, -1, 0});  // beside the ball
            RaycastHit hit;
            ASSERT_EQ(Physics::Raycast(down, hit) && hit.collider == box, c.hit) << frame;
            if (c.hit) {
                EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
            }
            Steps(1);
        }
        // The box changes size in every frame, also while the ball rests on it, and still only one
        // collision may be reported: a resize must not make a lasting contact count as a new one.
        EXPECT_EQ(log->Count("collision"), c.hit ? 1 : 0);
        // Resting height is the box's top at 0.5 plus the ball's radius of 0.2.
        const float y = ball->transform()->position().y;
        if (c.hit) {
            EXPECT_NEAR(y, 0.7f, 0.02f) << "rests on the box";
        } else {
            EXPECT_LT(y, -1.0f) << "falls past it";
        }
    }
}

TEST_F(QueryTest, RayStartingInsideABoxHitsWhatIsBehindIt) {
    Box(Object("Around", {0, 0, 0}), {2, 2, 2});
    Box(Object("Behind", {0, 0, 3}));
    RaycastHit hit;
    // The ray starts inside Around and leaves through its far side without reporting it. Behind
    // has its near face at 3 - 0.5 = 2.5, which is 2.3 m from the start at 0.2.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0.2f}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->name(), "Behind");
    EXPECT_NEAR(hit.distance, 2.3f, 1e-4f);
}

TEST_F(QueryTest, UnlimitedRayEndsAtAThousandMetres) {
    // The near faces lie on either side of the limit: 998 - 0.5 = 997.5 is reached, 1002 - 0.5 =
    // 1001.5 is not. Far stands 3 m aside so that each ray has one box ahead of it.
    Box(Object("Near", {0, 0, 998.0f}));
    Box(Object("Far", {3, 0, 1002.0f}));
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 5.0f)) << "a given length holds";
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}, hit))
        << "from an origin along any length of direction";
    // A zero vector gives no direction to follow, and the call reports a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(QueryTest, RaysAndOverlapsSeeTransformsMovedByCode) {
    GameObject* box = Object("Box", {5, 0, 0});
    Box(box);
    Body(box, 1.0f, false);
    // The step makes the simulation know the box at x = 5. No step follows the move, so the
    // queries below must pick up the new pose by themselves.
    Steps(1);
    box->transform()->SetPosition({0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    // The old place must be empty too, or the box would be found in both.
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 0.1f).empty());
}

TEST_F(QueryTest, OverlapsComeNearestFirstAndABufferOfOneHoldsTheNearest) {
    // Built farthest first, so creation order is not the answer.
    for (auto [name, x] :
         {std::pair{"Far", 3.0f}, std::pair{"Middle", 2.0f}, std::pair{"Near", -1.2f}}) {
        GameObject* go = Object(name, {x, 0, 0});
        Body(go, 1.0f, false);
        Ball(go, 0.5f);
    }
    // Distances count to the surface, the centre's distance less the radius of 0.5: Near 0.7,
    // Middle 1.5, Far 2.5, all within 3.
    std::vector<Collider*> all = Physics::OverlapSphere({0, 0, 0}, 3.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "Near");
    EXPECT_EQ(all[1]->name(), "Middle");
    EXPECT_EQ(all[2]->name(), "Far");
    Collider* one[1] = {nullptr};
    // Three colliders overlap but the result is 1: it counts what was written to the buffer, not
    // what was found.
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 3.0f, one, 1), 1);
    EXPECT_EQ(one[0]->name(), "Near");
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.6f, one, 1), 0);
}

TEST_F(QueryTest, ClosestPointOnEachShapeAndThePointItselfInside) {
    GameObject* box = Object("Box", {0, 0, 0});
    // Turned by 45 degrees, the box of half size 1 points an edge straight up at sqrt(2) = 2 * d,
    // and has a face centre at (d, d, 0), 1 m from the middle.
    box->transform()->SetRotation(Quaternion::Euler({0, 0, 45}));
    BoxCollider* b = Box(box, {2, 2, 2});
    SphereCollider* s = Ball(Object("Sphere", {10, 0, 0}), 1.0f);
    GameObject* cap = Object("Capsule", {20, 0, 0});
    auto* c = cap->AddComponent<CapsuleCollider>();
    c->radius = 0.5f;
    // The height includes both round ends, so the capsule reaches y = ±1.5.
    c->height = 3.0f;  // end sphere centres at y = ±1
    struct Case {
        const char* name;
        const Collider* collider;
        Vector3 query, expected;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {"turned box, beyond its corner", b, {0, 5, 0}, {0, 2 * d, 0}},
        {"turned box, off a face", b, {3 * d, 3 * d, 0}, {d, d, 0}},
        {"inside the box", b, {0.2f, 0.3f, 0.1f}, {0.2f, 0.3f, 0.1f}},
        {"sphere", s, {10, 0, 4}, {10, 0, 1}},
        {"inside the sphere", s, {10.3f, 0.2f, 0}, {10.3f, 0.2f, 0}},
        {"capsule side", c, {22, 0.5f, 0}, {20.5f, 0.5f, 0}},
        {"capsule end", c, {20, 5, 0}, {20, 1.5f, 0}},
        {"inside the capsule", c, {20.1f, 1.2f, 0}, {20.1f, 1.2f, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Vector3 p = k.collider->ClosestPoint(k.query);
        EXPECT_NEAR(p.x, k.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, k.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, k.expected.z, 1e-4f);
    }
}

TEST_F(QueryTest, ExplosionFadesFromFullAtTheCentreToNothingAtTheRadius) {
    struct Case {
        const char* name;
        // Within the radius the expected change is 30 * (1 - distance / 2.1), so 1.05 gives 15.
        float
            nearestDistance;  ///< from the centre to the body's surface; < 0: the centre is inside
        float expected;       ///< velocity change away from the centre
    };
    const Case cases[] = {
        {"centre inside the body", -1, 30},
        {"touching the centre", 0.0f, 30},
        {"at half the radius", 1.05f, 15},
        {"just inside the radius", 2.0f, 30 * (1 - 2.0f / 2.1f)},
        {"beyond the radius", 2.2f, 0},
        {"no radius: full force far away", 20.0f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        // The ball's radius is added to turn a distance to the surface into one to its centre. For
        // the inside case, 0.2 is less than the radius of 0.5, so the blast centre lies within the
        // ball.
        const float x = c.nearestDistance < 0 ? 0.2f : c.nearestDistance + 0.5f;
        GameObject* go = Object("Body", {x, 0, 0});
        // The mass of 3 shows that a velocity change does not depend on mass: the full effect is
        // still 30.
        Rigidbody* rb = Body(go, 3.0f, false);
        Ball(go, 0.5f);
        // A radius of 0 turns the fading off, so the last case feels full force at 20 m.
        const float radius = c.nearestDistance > 10 ? 0.0f : 2.1f;
        rb->AddExplosionForce(30, {0, 0, 0}, radius, 0, ForceMode::VelocityChange);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace Engine::Testing
