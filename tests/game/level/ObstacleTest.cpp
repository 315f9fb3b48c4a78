// Grenades, wind zones, lifts, drifting props and self-disabling objects.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/ObjectDisabler.h"
#include "game/level/ObstacleManager.h"
#include "game/level/Obstacle_Grenade.h"
#include "game/level/Obstacle_WindZone.h"
#include "game/level/RandomMotion.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTesting {
namespace {

// Checks level elements that push, move or switch objects: grenade blasts, wind zones, lifts,
// drifting props and self-disabling objects. Gravity is off, so a velocity measured here comes
// from the element under test. The grenade and wind fixtures build their object inactive, fill in
// its references and then activate it. Tests trigger the element by a direct call, an overlap or a
// phase change, run steps so that physics applies the result, and compare it with the expected
// motion.
constexpr int StickableLayer = 8;
// Length of one physics step in seconds; a force F held for one step changes the speed of a mass m
// by F * Dt / m.
constexpr float Dt = 0.02f;

using ObstacleTest = LevelWorld;

class GrenadeTest : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        GameObject* go = Object("Grenade", {0, 0, 0});
        go->layer = StickableLayer;
        go->tag = "Clickable";
        // The grenade is activated only after its body, collider, mesh, effect and layer mask are
        // assigned, so its start-up code finds them in place.
        go->SetActive(false);
        grenade = go->AddComponent<Obstacle_Grenade>();
        grenade->rb = Body(go);
        grenade->coll = Ball(go, 0.3f);
        GameObject* look = Object("Mesh", {0, 0, 0}, go->transform());
        grenade->mesh = look;
        GameObject* burst = Object("Burst", {0, 0, 0}, go->transform());
        auto* effect = burst->AddComponent<Engine::ParticleSystem>();
        effect->playOnAwake = false;
        grenade->explodeParticle = effect;
        // A layer mask has one bit per layer, so layer 8 is selected by 1 << 8 and bodies on layer
        // 0 fall outside it.
        grenade->stickableLayer = Engine::LayerMask(1 << StickableLayer);
        go->SetActive(true);
        Steps(1);
    }
    // The default layer is the one in the grenade's mask; passing another makes a prop the blast
    // must ignore.
    static Engine::Rigidbody* Prop(const std::string& name, Vector3 at, int layer = StickableLayer) {
        GameObject* go = Object(name, at);
        go->layer = layer;
        Box(go, {0.5f, 0.5f, 0.5f});
        return Body(go);
    }
    Obstacle_Grenade* grenade = nullptr;
};

TEST_F(GrenadeTest, TheBlastPushesBodiesInRangeAwayFromBehindTheGrenadeAndSpendsIt) {
    Engine::Rigidbody* near = Prop("Near", {1, 0, 0});
    Engine::Rigidbody* edge = Prop("Edge", {3, 0, 0});
    Engine::Rigidbody* far = Prop("Far", {6, 0, 0});
    // Closer than the edge prop but on layer 0, so only the layer mask can spare it.
    Engine::Rigidbody* otherLayer = Prop("OtherLayer", {-1, 0, 0}, 0);
    // A collider without a body of its own (static, or a child of a compound) is left alone.
    GameObject* wall = Object("Wall", {0, -1, 0});
    wall->layer = StickableLayer;
    Box(wall, {4, 0.2f, 1});
    GameObject* compound = Object("Compound", {0, 2, 0});
    Engine::Rigidbody* compoundBody = Body(compound);
    // The child has the collider and the right layer, while the body sits on its parent, so a
    // lookup on the collider's own object finds none.
    GameObject* child = Object("Child", {0, 2, 0}, compound->transform());
    child->layer = StickableLayer;
    Box(child, {0.5f, 0.5f, 0.5f});
    grenade->OnClickThis();
    // The push shows in the velocities only after physics has run a step.
    Steps(1);
    // Away from (0, 0, 2): to the right and towards the camera, stronger nearer the centre.
    EXPECT_GT(near->velocity().x, 0);
    EXPECT_LT(near->velocity().z, 0);
    // Measured from (0, 0, 2), the near prop is about 2.24 units away and the edge prop about
    // 3.61, so the near one must be faster.
    EXPECT_GT(near->velocity().magnitude(), edge->velocity().magnitude());
    EXPECT_GT(edge->velocity().magnitude(), 0);
    EXPECT_LE(near->velocity().magnitude(), Obstacle_Grenade::PushStrength);
    EXPECT_EQ(far->velocity(), Vector3());
    EXPECT_EQ(otherLayer->velocity(), Vector3());
    EXPECT_EQ(compoundBody->velocity(), Vector3());
    // A spent grenade neither collides nor moves by physics, yet its object stays active so that
    // the effect can play and ResetThis can restore it.
    EXPECT_FALSE(grenade->coll->enabled());
    EXPECT_TRUE(grenade->rb->isKinematic);
    EXPECT_FALSE(grenade->mesh->activeSelf());
    EXPECT_TRUE(grenade->explodeParticle->isPlaying());
    grenade->ResetThis();
    EXPECT_TRUE(grenade->coll->enabled());
    EXPECT_FALSE(grenade->rb->isKinematic);
    EXPECT_TRUE(grenade->mesh->activeSelf());
}

TEST_F(GrenadeTest, TheBlastPushesOnlyTheNearestThirtyBodies) {
    // Balls on a spiral within the blast radius, each a little farther out than the last.
    std::vector<Engine::Rigidbody*> bodies;
    for (int i = 0; i < 35; ++i) {
        // Distances run from 0.7 to 3.42 in steps of 0.08. The turn of 37 degrees keeps the balls
        // of radius 0.2 apart, so no contact passes a push on to a body the blast left out.
        const Vector3 at = Engine::Quaternion::Euler(0, 0, 37.0f * i) * Vector3(0.7f + 0.08f * i, 0, 0);
        GameObject* go = Object("P" + std::to_string(i), at);
        go->layer = StickableLayer;
        Ball(go, 0.2f);
        bodies.push_back(Body(go));
    }
    grenade->OnClickThis();
    Steps(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        // The bodies were made in order of distance, so the index is also the rank: those below
        // BufferSize must move and the rest must stay still.
        EXPECT_EQ(bodies[i]->velocity() != Vector3(), i < Obstacle_Grenade::BufferSize);
    }
}

class WindTest : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        zoneObj = Object("Wind", {0, 0, 0});
        zoneObj->SetActive(false);
        Box(zoneObj, {2, 2, 2}, true);
        zone = zoneObj->AddComponent<Obstacle_WindZone>();
        zone->startObj = Object("Tail", {0, 0, 0}, zoneObj->transform())->transform();
        // From tail to head is (3, 4, 0) with length 5, which gives the wind the direction (0.6,
        // 0.8, 0).
        zone->endObj = Object("Head", {3, 4, 0}, zoneObj->transform())->transform();
        zoneObj->SetActive(true);
    }
    GameObject* zoneObj = nullptr;
    Obstacle_WindZone* zone = nullptr;
};

TEST_F(WindTest, ABodyIsPushedAlongTheArrowOnlyWhileInside) {
    GameObject* crate = Object("Crate", {0.5f, 0, 0});
    Ball(crate, 0.2f);
    Engine::Rigidbody* body = Body(crate, 2.0f);
    Steps(1);  // enters
    ASSERT_EQ(zone->partsInRange.size(), 1u);
    Steps(1);
    // The speed gained in one step is force * Dt / mass with a mass of 2. The arrow's length must
    // not matter, only its direction.
    const Vector3 perStep = Vector3(0.6f, 0.8f, 0) * (Obstacle_WindZone::WindForce * Dt / 2.0f);
    EXPECT_LT((body->velocity() - perStep).magnitude(), 1e-4f);
    Steps(3);
    // One pushed step before and three now make four equal gains; the step in which the body
    // entered adds none.
    EXPECT_LT((body->velocity() - perStep * 4).magnitude(), 1e-4f);
    // Out of the zone: the push stops once the exit is reported.
    crate->transform()->SetPosition({10, 0, 0});
    body->SetVelocity({});
    Steps(1);
    EXPECT_TRUE(zone->partsInRange.empty());
    // The speed is read after the step that reports the exit, since that step may still carry a
    // push; from here on it must not change.
    const Vector3 after = body->velocity();
    Steps(10);
    EXPECT_EQ(body->velocity(), after);
}

TEST_F(WindTest, OnlyBodiesOnTheCollidersOwnObjectAreTakenAndTheEndForgetsThemAll) {
    GameObject* a = Object("A", {0.5f, 0, 0});
    Ball(a, 0.2f);
    Body(a);
    GameObject* b = Object("B", {-0.5f, 0, 0});
    Box(b, {0.3f, 0.3f, 0.3f});
    Body(b);
    Box(b, {0.2f, 0.5f, 0.2f});  // a second collider of the same body: still listed once
    GameObject* wall = Object("Wall", {0, 0.5f, 0});
    Box(wall, {0.3f, 0.3f, 0.3f});  // static: reports nothing
    GameObject* compound = Object("Compound", {0, -0.5f, 0});
    Body(compound);
    // The body is on the parent, so this child's collider must not add to the list.
    Ball(Object("Child", {0, -0.5f, 0}, compound->transform()), 0.2f);
    Steps(1);
    // Only A and B have a body on the same object as their collider.
    EXPECT_EQ(zone->partsInRange.size(), 2u);
    gm().ChangeGameState(GamePhase::Game);
    // A change to the Game phase keeps the list; only the End phase below clears it.
    EXPECT_EQ(zone->partsInRange.size(), 2u);
    gm().ChangeGameState(GamePhase::End);
    EXPECT_TRUE(zone->partsInRange.empty());
}

TEST_F(WindTest, AReactivatedZoneStillForgetsItsBodiesAtTheEnd) {
    // Switching twice would reveal a phase listener that gets lost or piles up on reactivation.
    zoneObj->SetActive(false);
    zoneObj->SetActive(true);
    zoneObj->SetActive(false);
    zoneObj->SetActive(true);
    GameObject* a = Object("A", {0.5f, 0, 0});
    Ball(a, 0.2f);
    Body(a);
    Steps(1);
    ASSERT_EQ(zone->partsInRange.size(), 1u);
    const size_t listeners = gm().OnGamePhaseChange.listenerCount();
    gm().ChangeGameState(GamePhase::End);
    EXPECT_TRUE(zone->partsInRange.empty());
    zoneObj->SetActive(false);
    // Exactly one listener goes away with the zone, so the earlier switching left no duplicates.
    EXPECT_EQ(gm().OnGamePhaseChange.listenerCount(), listeners - 1);
}

TEST_F(ObstacleTest, ALiftPushesItsBodyUpAtItsPoint) {
    GameObject* platform = Object("Platform", {0, 0, 0});
    Box(platform, {2, 0.2f, 1});
    Engine::Rigidbody* body = Body(platform, 2.0f);
    // The point lies half a unit right of the centre of mass, so an upward force there both lifts
    // the platform and turns it.
    GameObject* point = Object("Point", {0.5f, 0, 0}, platform->transform());
    auto* lift = platform->AddComponent<ObstacleManager>();
    lift->multiplier = 10;
    lift->rb = body;
    lift->point = point->transform();
    Steps(1);
    // A force of 10 on a mass of 2 for 0.02 s gives 0.1 units per second.
    EXPECT_NEAR(body->velocity().y, 10 * Dt / 2.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
    EXPECT_GT(body->angularVelocity().z, 0);  // pushed up right of its centre, it tips left
}

TEST_F(ObstacleTest, ADriftingPropStaysInItsBoxOnThePositiveSideAndMovesSmoothly) {
    GameObject* prop = Object("Cloud", {1, 2, 3});
    auto* drift = prop->AddComponent<RandomMotion>();
    Frames(1);
    ASSERT_EQ(drift->time.size(), 6u);
    // The times are doubles because near -10000 neighbouring floats are about 0.001 apart, too
    // coarse beside an advance of 0.0033 per frame.
    for (double t : drift->time) {
        EXPECT_GE(t, -10000.0);
        EXPECT_LE(t, 0.0);
    }
    const Vector3 start{1, 2, 3};
    EXPECT_EQ(drift->initialPosition, start);
    // Read after the first frame, so exactly the 1200 frames of the loop lie between this value
    // and the later check: 20 s at frequency 0.2 is an advance of 4.
    const double t0 = drift->time[0];
    // The offset on each axis must stay between 0 and 0.5 / 0.75, about 0.667, which puts the
    // start position at a corner of the box and not at its centre.
    const float reach = 0.5f / 0.75f;
    Vector3 last = prop->transform()->localPosition();
    float travelled = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        Frames(1);
        const Vector3 p = prop->transform()->localPosition() - start;
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(p[axis], 0.0f) << "frame " << frame;
            ASSERT_LE(p[axis], reach + 1e-5f) << "frame " << frame;
        }
        const float step = (prop->transform()->localPosition() - last).magnitude();
        // Less than 0.02 per frame rules out jumps; the total travelled, checked after the loop,
        // rules out a prop that stands still.
        ASSERT_LT(step, 0.02f) << "frame " << frame;
        travelled += step;
        last = prop->transform()->localPosition();
    }
    EXPECT_GT(travelled, 0.1f);
    // The noise time advances by exactly frame time x frequency, even far from zero.
    EXPECT_NEAR(drift->time[0] - t0, 1200 * (1.0 / 60) * 0.2, 1e-6);
    // Enabled again elsewhere, the prop drifts around its new place.
    prop->SetActive(false);
    prop->transform()->SetLocalPosition({-4, 0, 0});
    prop->SetActive(true);
    Frames(1);
    EXPECT_EQ(drift->initialPosition, Vector3(-4, 0, 0));
    // The new origin is a lower bound as well, because the drift goes only to the positive side.
    EXPECT_GE(prop->transform()->localPosition().x, -4.0f);
}

TEST_F(ObstacleTest, ObjectDisablerSwitchesOffItsOwnObjectFromABoundCall) {
    GameObject* parent = Object("Parent", {0, 0, 0});
    GameObject* go = Object("Banner", {0, 0, 0}, parent->transform());
    auto* disabler = go->AddComponent<ObjectDisabler>();
    // The method is looked up by name in the type registry and called through its handler, so the
    // test also covers its registration.
    const Engine::HandlerInfo* handler =
        Engine::TypeRegistry::Find("ObjectDisabler")->FindHandler("DisableThis");
    ASSERT_NE(handler, nullptr);
    std::string error;
    ASSERT_TRUE(handler->call(disabler, nullptr, error)) << error;
    EXPECT_FALSE(go->activeSelf());
    // Only the object that carries the component is switched off; its parent stays active.
    EXPECT_TRUE(parent->activeSelf());
}

}  // namespace
}  // namespace LevelTesting
