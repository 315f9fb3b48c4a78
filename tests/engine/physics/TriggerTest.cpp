// Triggers: who hears an enter and an exit, when, and which pairs report at all.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

/// Moves its object by `step` every physics step, as code moving a kinematic body does.
class Slider final : public Component {
public:
    // A distance per step, not a velocity: 0.05 moves the object 2 m in 40 steps.
    Vector3 step;
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + step); }
};

using TriggerTest = PhysicsTest;

// The zone reaches 0.5 from its centre and the ball has radius 0.5, so they touch while the
// mover's x is between -1 and 1. The way from -3 to 3 therefore holds one enter near -1 and one
// exit near 1.
TEST_F(TriggerTest, OnePassGivesOneEnterAndOneExitOnBothSidesAndTheBodysObject) {
    Physics::SetGravity({0, 0, 0});
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {1, 1, 1}, true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    // The body's collider sits on a child: both the child and the body's object hear it.
    GameObject* mover = Object("Mover", {-3, 0, 0});
    Rigidbody* rb = Body(mover, 1.0f, false);
    GameObject* part = Object("Part", {-3, 0, 0}, mover->transform());
    Ball(part, 0.5f);
    auto* moverLog = mover->AddComponent<Recorder>();
    auto* partLog = part->AddComponent<Recorder>();
    partLog->SetEnabled(false);  // reports reach disabled components too
    rb->SetVelocity({2, 0, 0});
    Steps(150);  // 6 m: in and out again
    ASSERT_GT(mover->transform()->position().x, 2.0f);
    for (const Recorder* r : {zoneLog, moverLog, partLog}) {
        SCOPED_TRACE(r->name());
        EXPECT_EQ(r->Count("enter"), 1);
        EXPECT_EQ(r->Count("exit"), 1);
        EXPECT_EQ(r->Count("collision"), 0);
    }
    // Entry 0 is the enter, as the exit can only follow it. The zone is told of Part, which holds
    // the collider, and not of Mover, which holds the body.
    EXPECT_EQ(zoneLog->log[0].other, "Part") << "reports name the child collider";
    EXPECT_EQ(moverLog->log[0].other, "Zone");
}

// The ball starts at x = -1.987 and moves 0.05 a step: after 19 steps it is at -1.037, still
// apart, and after 20 at -0.987, touching. The odd 0.013 in the start keeps the positions off the
// exact boundary, where rounding would decide the result.
TEST_F(TriggerTest, EnterComesAtTouchingNotBefore) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {1, 1, 1}, true);
    auto* log = zone->AddComponent<Recorder>();
    // A kinematic sphere of radius 0.5 touches the unit box once its centre passes x = -1.
    GameObject* ball = Object("Ball", {-2.0f + 0.013f, 0, 0});
    Body(ball)->isKinematic = true;
    Ball(ball, 0.5f);
    ball->AddComponent<Slider>()->step = {0.05f, 0, 0};
    float xAtEnter = 0;
    // Steps singly, so that the position read belongs to the step that raised the enter. The limit
    // of 40 ends the loop even if no enter comes.
    for (int i = 0; i < 40 && log->Count("enter") == 0; ++i) {
        Steps(1);
        xAtEnter = ball->transform()->position().x;
    }
    ASSERT_EQ(log->Count("enter"), 1);
    EXPECT_GE(xAtEnter, -1.0f);
    EXPECT_LT(xAtEnter, -1.0f + 0.05f);
}

/// Drives its body along x: to `stopAt`, a rest, then back by `speed` per step; code moves a
/// kinematic body, a velocity moves a dynamic one.
class Shuttle final : public Component {
public:
    // speed is a distance per step and rest a number of steps. The way in goes towards larger x; a
    // start beyond stopAt would count as arrived at once.
    float stopAt = 0, speed = 0.05f;
    int rest = 10;
    void FixedUpdate() override {
        const float x = transform()->position().x;
        float delta = 0;
        // The last move is cut short to land on stopAt: from 0.987 with stopAt 1.03 it is 0.043
        // instead of 0.05. A remainder of 1e-4 or less counts as arrived, since float positions
        // need not hit stopAt exactly.
        if (!turned) {
            delta = std::min(speed, stopAt - x);
            if (delta <= 1e-4f) {
                delta = 0;
                // Counts down once per step at the stop. With rest = 10, nine steps stand still;
                // the tenth sets turned, and the check below moves the body back in that same
                // step.
                if (--rest <= 0) turned = true;
            }
        }
        if (turned) delta = -speed;
        Rigidbody* rb = GetComponent<Rigidbody>();
        // A dynamic body gets the velocity that covers delta in one fixed step: 0.05 over 0.02 s
        // is 2.5 m/s. It is written on each step, zero included, so the body halts during the
        // rest.
        if (rb->isKinematic)
            transform()->SetPosition(transform()->position() + Vector3{delta, 0, 0});
        else
            rb->SetVelocity({delta / Time::fixedDeltaTime, 0, 0});
    }
    bool turned = false;
};

/// Notes where the mover was after the step of each enter and exit.
class EdgeLog final : public Component {
public:
    // Must be set before the first step, as both callbacks dereference it unchecked. The tests
    // give it the body's object, so x is the body's position even when the collider sits on a
    // child.
    Transform* mover = nullptr;
    struct Entry {
        bool enter;
        float x;
    };
    std::vector<Entry> log;
    void OnTriggerEnter(Collider&) override { log.push_back({true, mover->position().x}); }
    void OnTriggerExit(Collider&) override { log.push_back({false, mover->position().x}); }
};

TEST_F(TriggerTest, EnterAndExitComeAtTheStepTheShapesMeetAndPart) {
    struct Case {
        const char* name;
        bool kinematic, onChild, sphere, moverIsTrigger;
    };
    const Case cases[] = {
        {"kinematic sphere", true, false, true, false},
        {"kinematic box", true, false, false, false},
        {"kinematic sphere on a child", true, true, true, false},
        {"kinematic box on a child", true, true, false, false},
        {"dynamic sphere", false, false, true, false},
        {"dynamic box", false, false, false, false},
        {"dynamic sphere on a child", false, true, true, false},
        {"dynamic box on a child", false, true, false, false},
        {"trigger sphere riding a kinematic body", true, false, true, true},
        {"trigger box riding a dynamic body past a solid box", false, true, false, true},
    };
    const float step = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        // The zone spans x -0.5..0.5; the mover reaches 0.5 beyond its centre (sphere of radius
        // 0.5) or 0.25 (box of 0.5): they touch while |x| <= edge.
        GameObject* zone = Object("Zone", {0, 0, 0});
        // Exactly one side of the pair is a trigger. When the mover carries it, the zone is a
        // solid box and must still hear the same reports.
        Box(zone, {1, 1, 1}, !c.moverIsTrigger);
        GameObject* mover = Object("Mover", {-2.013f, 0, 0});
        Rigidbody* rb = Body(mover, 1.0f, false);
        rb->isKinematic = c.kinematic;
        GameObject* holder =
            c.onChild ? Object("Part", {-2.013f, 0, 0}, mover->transform()) : mover;
        if (c.sphere)
            Ball(holder, 0.5f, c.moverIsTrigger);
        else
            Box(holder, {0.5f, 0.5f, 0.5f}, c.moverIsTrigger);
        const float edge = c.sphere ? 1.0f : 0.75f;
        auto* shuttle = mover->AddComponent<Shuttle>();
        // If shapes 0.03 apart still counted as touching, no exit would come and the log would
        // hold a single entry.
        shuttle->stopAt = edge + 0.03f;  // stops just outside, well within Bullet's contact slop
        shuttle->speed = step;
        auto* log = zone->AddComponent<EdgeLog>();
        log->mover = mover->transform();
        // After 80 steps a sphere is at 0.53 and a box at 0.03, both still inside on the way back,
        // so no fourth report is due.
        Steps(80);  // in, out, a rest just outside, back in
        ASSERT_TRUE(shuttle->turned);
        ASSERT_EQ(log->log.size(), 3u);
        EXPECT_TRUE(log->log[0].enter);
        EXPECT_GE(log->log[0].x, -edge - 1e-4f) << "an enter before the shapes meet";
        EXPECT_LT(log->log[0].x, -edge + step) << "an enter more than a step late";
        EXPECT_FALSE(log->log[1].enter);
        EXPECT_GT(log->log[1].x, edge - 1e-4f) << "an exit while the shapes still touch";
        EXPECT_LE(log->log[1].x, edge + step) << "an exit more than a step late";
        EXPECT_TRUE(log->log[2].enter) << "coming back is a second enter";
        EXPECT_LE(log->log[2].x, edge + 1e-4f);
        EXPECT_GT(log->log[2].x, edge - step);
    }
}

TEST_F(TriggerTest, ChildrenOfACompoundEnterAndLeaveEachAtItsOwnStepAndIgnoredLayersNever) {
    // Where the mover was at each report, and which of its colliders the report named.
    class PartLog final : public Component {
    public:
        Transform* mover = nullptr;
        std::vector<std::tuple<bool, std::string, float>> log;
        void OnTriggerEnter(Collider& c) override {
            log.emplace_back(true, c.name(), mover->position().x);
        }
        void OnTriggerExit(Collider& c) override {
            log.emplace_back(false, c.name(), mover->position().x);
        }
    };
    for (const bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        // Without this rule Ghost would enter with the mover at about -0.25 and leave at about
        // 1.25, which would break the expected list below.
        Physics::IgnoreLayerCollision(0, 9);
        GameObject* zone = Object("Zone", {0, 0, 0});
        Box(zone, {1, 1, 1}, true);
        // Three boxes of 0.5 under one body: Lead at its centre, Tail 1 m behind, and Ghost
        // between them on a layer the zone ignores.
        const float start = -2.513f;
        GameObject* mover = Object("Mover", {start, 0, 0});
        Body(mover, 1.0f, false)->isKinematic = kinematic;
        Box(Object("Lead", {start, 0, 0}, mover->transform()), {0.5f, 0.5f, 0.5f});
        Box(Object("Tail", {start - 1.0f, 0, 0}, mover->transform()), {0.5f, 0.5f, 0.5f});
        GameObject* ghost = Object("Ghost", {start - 0.5f, 0, 0}, mover->transform());
        ghost->layer = 9;
        Box(ghost, {0.5f, 0.5f, 0.5f});
        auto* shuttle = mover->AddComponent<Shuttle>();
        shuttle->stopAt = 1.78f;  // the tail just outside
        auto* log = zone->AddComponent<PartLog>();
        log->mover = mover->transform();
        // Lead enters on step 36 at -0.713 and Tail on step 56 at 0.287; Lead leaves on step 66 at
        // 0.787 and Tail on step 86 at 1.78. The turn on step 96 brings Tail back in at 1.73. The
        // run ends at 1.53, with Lead still outside.
        Steps(100);
        ASSERT_TRUE(shuttle->turned);
        // A box touches the zone while its centre is within 0.75 of the zone's.
        const std::tuple<bool, std::string, float, float> expected[] = {
            {true, "Lead", -0.75f, -0.70f}, {true, "Tail", 0.25f, 0.30f},
            {false, "Lead", 0.75f, 0.80f},  {false, "Tail", 1.75f, 1.80f},
            {true, "Tail", 1.70f, 1.75f},
        };
        ASSERT_EQ(log->log.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            const auto& [enter, name, lo, hi] = expected[i];
            EXPECT_EQ(std::get<0>(log->log[i]), enter);
            EXPECT_EQ(std::get<1>(log->log[i]), name);
            EXPECT_GE(std::get<2>(log->log[i]), lo - 1e-3f);
            EXPECT_LE(std::get<2>(log->log[i]), hi + 1e-3f);
        }
    }
}

TEST_F(TriggerTest, PassingByAnEdgeInsideItsBoundsWithoutTouchingGivesNothing) {
    // Both movers pass the zone's edge along x (at y = z = 0.5) diagonally off it: their bounding
    // boxes overlap the zone's, their shapes stay apart (the sphere by 0.14, the turned box by 0.06).
    struct Case {
        const char* name;
        bool sphere, kinematic;
        float offset;
    };
    const Case cases[] = {
        {"kinematic sphere", true, true, 0.95f},
        {"dynamic sphere", true, false, 0.95f},
        {"kinematic box turned on its edge", false, true, 0.72f},
        {"dynamic box turned on its edge", false, false, 0.72f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        GameObject* zone = Object("Zone", {0, 0, 0});
        Box(zone, {1, 1, 1}, true);
        auto* log = zone->AddComponent<Recorder>();
        GameObject* mover = Object("Mover", {-2.0f, c.offset, c.offset});
        mover->transform()->SetRotation(Quaternion::Euler({45, 0, 0}));
        Rigidbody* rb = Body(mover, 1.0f, false);
        rb->isKinematic = c.kinematic;
        if (c.sphere)
            Ball(mover, 0.5f);
        else
            Box(mover, {0.5f, 0.5f, 0.5f});
        if (c.kinematic)
            mover->AddComponent<Slider>()->step = {0.05f, 0, 0};
        else
            rb->SetVelocity({2.5f, 0, 0});
        Steps(80);
        // An empty log proves nothing unless the mover really went past the zone, whose far side
        // is at 0.5.
        ASSERT_GT(mover->transform()->position().x, 1.5f);
        // The message is built only when the check fails, so log[0] is not read from an empty log.
        EXPECT_TRUE(log->log.empty()) << log->log.size() << " reports, first " << log->log[0].kind;
    }
}

// Enters count colliders, not bodies: two boxes under one Rigidbody give the zone two, each with
// its own name.
TEST_F(TriggerTest, TwoCollidersOfOneBodyGiveTwoEnters) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {4, 4, 4}, true);
    auto* log = zone->AddComponent<Recorder>();
    GameObject* body = Object("Body", {0, 0, 0});
    Body(body, 1.0f, false);
    Box(Object("Left", {-0.6f, 0, 0}, body->transform()));
    Box(Object("Right", {0.6f, 0, 0}, body->transform()));
    Steps(3);
    ASSERT_EQ(log->Count("enter"), 2);
    EXPECT_NE(log->log[0].other, log->log[1].other);
}

// A spans -0.5 to 0.5 and B 0.4 to 1.4, so the boxes overlap by 0.1 from the start. B has no body,
// which leaves A to decide whether the pair reports; a trigger on either side makes the report an
// enter instead of a collision.
TEST_F(TriggerTest, PairsReportWhenOneSideHasABodyKinematicIncluded) {
    struct Case {
        const char* name;
        bool firstHasBody, firstKinematic, firstTrigger, secondTrigger;
        const char* kind;  ///< what both sides hear, or "" for nothing
    };
    const Case cases[] = {
        {"kinematic body in a static trigger", true, true, false, true, "enter"},
        {"kinematic body touching a static collider", true, true, false, false, "collision"},
        {"dynamic body in a static trigger", true, false, false, true, "enter"},
        {"trigger on a body in a static trigger", true, false, true, true, "enter"},
        {"trigger on a body touching a static collider", true, false, true, false, "enter"},
        {"static collider in a static trigger", false, false, false, true, ""},
        {"two static colliders", false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::SetGravity({0, 0, 0});
        GameObject* a = Object("A", {0, 0, 0});
        if (c.firstHasBody) Body(a)->isKinematic = c.firstKinematic;
        Box(a, {1, 1, 1}, c.firstTrigger);
        GameObject* b = Object("B", {0.9f, 0, 0});
        Box(b, {1, 1, 1}, c.secondTrigger);
        auto* la = a->AddComponent<Recorder>();
        auto* lb = b->AddComponent<Recorder>();
        Steps(3);
        for (const Recorder* r : {la, lb}) {
            SCOPED_TRACE(r->name());
            if (*c.kind) {
                // A single entry after three steps of overlap: the report is not repeated while
                // the shapes stay together.
                ASSERT_EQ(r->log.size(), 1u);
                EXPECT_EQ(r->log[0].kind, c.kind);
            } else {
                EXPECT_TRUE(r->log.empty());
            }
        }
    }
}

// The counts run from the start of the test, so a switch that took the body out and put it in
// again would show as two enters and one exit.
TEST_F(TriggerTest, KinematicSwitchesRaiseNoExitOrEnter) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {3, 3, 3}, true);
    auto* log = zone->AddComponent<Recorder>();
    GameObject* body = Object("Body", {0, 0, 0});
    Rigidbody* rb = Body(body, 1.0f, false);
    Box(body, {0.5f, 0.5f, 0.5f});
    Steps(2);
    ASSERT_EQ(log->Count("enter"), 1);
    rb->isKinematic = true;
    Steps(2);
    rb->isKinematic = false;
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 0);
}

TEST_F(TriggerTest, AZoneResizedInPlayKeepsWhatIsInsideUntilItShrinksAwayFromIt) {
    // A static zone placed anew at a hair off its size every frame, a body held inside it
    // (awake, or put to sleep), then shrunk away from the body: one enter, one exit.
    struct Case {
        const char* name;
        bool asleep;
    };
    const Case cases[] = {{"awake", false}, {"asleep", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        GameObject* zone = Object("Zone", {0, 0, 0});
        BoxCollider* box = Box(zone, {3, 3, 3}, true);
        auto* log = zone->AddComponent<Recorder>();
        GameObject* body = Object("Body", {1, 0, 0});
        Rigidbody* rb = Body(body, 1.0f, false);
        Box(body, {0.5f, 0.5f, 0.5f});
        Steps(2);
        ASSERT_EQ(log->Count("enter"), 1);
        if (c.asleep) rb->Sleep();
        for (int frame = 0; frame < 30; ++frame) {
            // Even frames give 3.0001 and odd ones 3, so the size changes on each pass, the first
            // included.
            box->size.x = 3 + (frame % 2 ? 0.0f : 1e-4f);
            Steps(1);
        }
        EXPECT_EQ(log->Count("enter"), 1);
        EXPECT_EQ(log->Count("exit"), 0);
        // The zone now ends at 0.5 and the body begins at 0.75: a gap of 0.25, so the exit is due.
        box->size.x = 1;
        Steps(2);
        EXPECT_EQ(log->Count("enter"), 1);
        EXPECT_EQ(log->Count("exit"), 1);
    }
}

// An exit is sent when shapes part, as in the tests above, but not when one of them is taken away.
// Code that counts what is inside a zone cannot rely on exits alone.
TEST_F(TriggerTest, ColliderThatStopsBeingThereSendsNoExit) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> remove;
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject* go) { go->SetActive(false); }},
        {"collider disabled",
         [](GameObject* go) { go->GetComponent<Collider>()->SetEnabled(false); }},
        {"object destroyed", [](GameObject* go) { Object::DestroyImmediate(go); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        GameObject* zone = Object("Zone", {0, 0, 0});
        Box(zone, {3, 3, 3}, true);
        auto* log = zone->AddComponent<Recorder>();
        GameObject* body = Object("Body", {0, 0, 0});
        Body(body, 1.0f, false);
        Box(body, {0.5f, 0.5f, 0.5f});
        Steps(2);
        ASSERT_EQ(log->Count("enter"), 1);
        // In the last case this destroys the object, so body must not be used after it; the check
        // reads only the zone's log.
        c.remove(body);
        Steps(3);
        EXPECT_EQ(log->Count("exit"), 0);
    }
}

}  // namespace
}  // namespace Engine::Testing
