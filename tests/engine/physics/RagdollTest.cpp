// The ragdoll template: it lands, settles, hangs from a pull and is dragged around while every
// joint holds; rescaled as a whole it keeps its new size and holds together; runs repeat bit for
// bit; contacts between its parts reach the root with both parts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/CollisionRelay.h"
#include "engine/physics/Joint.h"
#include "engine/serial/Resources.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class RagdollTest : public PhysicsTest {
protected:
    static GameObject* Spawn(Vector3 at, Quaternion rotation = Quaternion::identity()) {
        std::string error;
        GameObject* t = Resources::Load("Prefabs/Ragdoll", error);
        EXPECT_NE(t, nullptr) << error;
        return t ? Object::Instantiate(t, at, rotation) : nullptr;
    }

    struct Worst {
        float angle = 0;       ///< degrees beyond a limit
        float separation = 0;  ///< m between the two sides of an anchor
        float speed = 0;       ///< m/s of the fastest part
        float spin = 0;        ///< rad/s of the fastest-turning part
    };
    /// How far the ragdoll is from holding together right now.
    static Worst Measure(GameObject* ragdoll) {
        Worst w;
        auto beyond = [](float value, float lo, float hi) {
            return std::max({0.0f, lo - value, value - hi});
        };
        for (Joint* j : ragdoll->GetComponentsInChildren<Joint>()) {
            w.separation = std::max(w.separation, j->AnchorSeparation());
            if (auto* h = dynamic_cast<HingeJoint*>(j)) {
                w.angle = std::max(w.angle, beyond(h->CurrentAngle(), h->limitMin, h->limitMax));
            } else if (auto* c = dynamic_cast<CharacterJoint*>(j)) {
                float twist, s1, s2;
                c->CurrentAngles(twist, s1, s2);
                w.angle = std::max({w.angle, beyond(twist, c->lowTwistLimit, c->highTwistLimit),
                                    beyond(s1, -c->swing1Limit, c->swing1Limit),
                                    beyond(s2, -c->swing2Limit, c->swing2Limit)});
            }
        }
        for (Rigidbody* rb : ragdoll->GetComponentsInChildren<Rigidbody>()) {
            w.speed = std::max(w.speed, rb->velocity().magnitude());
            w.spin = std::max(w.spin, rb->angularVelocity().magnitude());
        }
        return w;
    }
    static GameObject* Part(GameObject* ragdoll, const std::string& name) {
        for (Transform* t : ragdoll->transform()->children())
            if (t->gameObject()->name == name) return t->gameObject();
        ADD_FAILURE() << "no part " << name;
        return ragdoll;
    }
    static Worst Max(Worst a, Worst b) {
        return {std::max(a.angle, b.angle), std::max(a.separation, b.separation),
                std::max(a.speed, b.speed), std::max(a.spin, b.spin)};
    }
};

TEST_F(RagdollTest, TemplateHasTenOrMoreBodiesEachWithTheRelay) {
    GameObject* r = Spawn({0, 0, 0});
    ASSERT_NE(r, nullptr);
    auto bodies = r->GetComponentsInChildren<Rigidbody>();
    EXPECT_GE(bodies.size(), 10u);
    for (Rigidbody* rb : bodies) {
        EXPECT_NE(rb->GetComponent<CollisionRelay>(), nullptr) << rb->name();
        EXPECT_TRUE(rb->CompareTag("Player")) << rb->name();
    }
    EXPECT_EQ(r->GetComponentsInChildren<Joint>().size(), bodies.size() - 1);
}

TEST_F(RagdollTest, DroppedOnAFloorItSettlesWithinThreeSecondsWithEveryJointHeld) {
    Floor();
    GameObject* r = Spawn({0, 1.0f, 0}, Quaternion::Euler({10, 0, 25}));
    ASSERT_NE(r, nullptr);
    Worst during;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        during = Max(during, Measure(r));
    }
    const Worst end = Measure(r);
    EXPECT_LT(during.angle, 10.0f) << "joint limits hold through the landing";
    EXPECT_LT(during.separation, 0.03f);
    EXPECT_LT(during.speed, 12.0f) << "nothing explodes";
    EXPECT_LT(end.angle, 3.0f);
    EXPECT_LT(end.separation, 0.01f);
    EXPECT_LT(end.speed, 0.05f) << "settled after 3 s";
    EXPECT_LT(end.spin, 0.2f);
    for (Rigidbody* rb : r->GetComponentsInChildren<Rigidbody>())
        EXPECT_GT(rb->transform()->position().y, 0.0f) << rb->name() << " stays above the floor";
}

TEST_F(RagdollTest, HangsFromAPullAndFollowsADragWithoutComingApartOrJittering) {
    Floor();
    GameObject* r = Spawn({0, 0, 0});
    ASSERT_NE(r, nullptr);
    Rigidbody* head = Part(r, "Head")->GetComponent<Rigidbody>();
    const auto parts = r->GetComponentsInChildren<Rigidbody>();
    // A spring pulls the head towards a point that rises, goes 3 m sideways and stops.
    Vector3 target{0, 2.5f, 0};
    Worst during;
    std::vector<Vector3> last(parts.size());
    std::vector<int> reversals(parts.size(), 0);
    for (int i = 0; i < 400; ++i) {
        if (i >= 100 && i < 200) target.x += 0.03f;
        const Vector3 p = head->worldCenterOfMass();
        head->AddForce((target - p) * 400.0f - head->velocity() * 40.0f);
        Steps(1);
        if (i > 20) during = Max(during, Measure(r));
        // Jitter is motion that turns back from one step to the next; a swing turns back twice
        // a period.
        for (size_t k = 0; k < parts.size(); ++k) {
            const Vector3 v = parts[k]->velocity();
            if (i >= 300 && v.magnitude() > 0.02f && Vector3::Dot(v, last[k]) < 0) ++reversals[k];
            last[k] = v;
        }
    }
    const Worst end = Measure(r);
    EXPECT_NEAR(head->worldCenterOfMass().x, 3.0f, 0.3f) << "dragged along";
    EXPECT_GT(Part(r, "LowerLegL")->transform()->position().y, 0.2f)
        << "hanging clear of the floor";
    EXPECT_LT(during.angle, 3.0f);
    EXPECT_LT(during.separation, 0.01f);
    EXPECT_LT(during.speed, 8.0f);
    EXPECT_LT(end.speed, 1.0f);
    for (size_t k = 0; k < parts.size(); ++k)
        EXPECT_LE(reversals[k], 8) << parts[k]->name() << " jitters";
}

TEST_F(RagdollTest, BlownUpByABombItFliesAndStaysInOnePiece) {
    Box(Object("Field", {0, -0.5f, 0}), {400, 1, 400});  // wide enough for the whole flight
    GameObject* r = Spawn({0, 0, 0});
    ASSERT_NE(r, nullptr);
    Steps(50);
    // The bomb tool: a velocity change of 30 at the centre, fading out at 2.1 m, on the bodies of
    // the ten nearest colliders.
    const Vector3 bomb =
        Part(r, "Pelvis")->transform()->position() + Vector3{0.2f, -0.3f, 0};  // from below
    Collider* hits[10];
    const int n = Physics::OverlapSphereNonAlloc(bomb, 2.1f, hits, 10);
    ASSERT_GE(n, 10);
    for (int i = 0; i < n; ++i)
        if (Rigidbody* rb = hits[i]->GetComponent<Rigidbody>())
            rb->AddExplosionForce(30, bomb, 2.1f, 0, ForceMode::VelocityChange);
    Worst during;
    float highest = 0;
    for (int i = 0; i < 600; ++i) {  // up to tens of metres and down again
        Steps(1);
        during = Max(during, Measure(r));
        highest = std::max(highest, Part(r, "Pelvis")->transform()->position().y);
    }
    const Worst end = Measure(r);
    EXPECT_GT(highest, 1.0f) << "thrown";
    EXPECT_TRUE(std::isfinite(end.speed));
    EXPECT_LT(during.separation, 0.15f) << "stretched, never torn";
    EXPECT_LT(end.separation, 0.01f);
    EXPECT_LT(end.angle, 3.0f);
    EXPECT_LT(end.speed, 0.5f) << "comes to rest again";
}

TEST_F(RagdollTest, RescaledAfterItsJointsAreBuiltItKeepsItsNewSizeAndHoldsTogetherAtRest) {
    struct Case {
        const char* name;
        float from, to;
    };
    const Case cases[] = {{"grown", 1.3f, 2.7f}, {"shrunk", 2.7f, 1.3f}, {"grown from 1", 1, 1.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Floor();
        // Lying on its back, so the pose it is put back in is one it can rest in.
        GameObject* r = Spawn({0, 0.12f * c.from, 0}, Quaternion::Euler({-90, 0, 0}));
        ASSERT_NE(r, nullptr);
        r->transform()->SetLocalScale(Vector3::one() * c.from);
        std::vector<Transform*> parts;
        std::vector<Vector3> rest;
        std::vector<Quaternion> restTurn;
        for (Transform* t : r->transform()->children()) {
            parts.push_back(t);
            rest.push_back(t->localPosition());
            restTurn.push_back(t->localRotation());
        }
        Steps(60);  // joints built at the first size, the ragdoll slumped on the floor
        // Put it back in its template pose at the new size, as a pooled puppet is respawned.
        r->transform()->SetLocalScale(Vector3::one() * c.to);
        r->transform()->SetPosition({0, 0.12f * c.to, 0});
        for (size_t k = 0; k < parts.size(); ++k) {
            parts[k]->SetLocalPosition(rest[k]);
            parts[k]->SetLocalRotation(restTurn[k]);
            if (auto* rb = parts[k]->GetComponent<Rigidbody>()) {
                rb->SetVelocity(Vector3::zero());
                rb->SetAngularVelocity(Vector3::zero());
            }
        }
        Steps(1);
        const Worst first = Measure(r);
        const float headToPelvis = Vector3::Distance(Part(r, "Head")->transform()->position(),
                                                     Part(r, "Pelvis")->transform()->position());
        Steps(300);
        const Worst end = Measure(r);
        EXPECT_LT(first.separation, 0.02f * c.to) << "the joints sit where the new size puts them";
        EXPECT_LT(first.speed, 2.0f) << "nothing is flung out by anchors left at the old size";
        EXPECT_NEAR(headToPelvis, (1.215f - 0.7f) * c.to, 0.03f * c.to);
        EXPECT_LT(end.separation, 0.01f * c.to);
        EXPECT_LT(end.angle, 3.0f);
        EXPECT_LT(end.speed, 0.05f) << "at rest";
        // Every part stays joined to its neighbour at the new size: the limbs do not collapse
        // onto the old anchors.
        const Vector3 hand = Part(r, "LowerArmL")->transform()->position();
        const Vector3 chest = Part(r, "Torso")->transform()->position();
        EXPECT_GT(Vector3::Distance(hand, chest), 0.15f * c.to);
        EXPECT_LT(Vector3::Distance(hand, chest), 0.7f * c.to);
    }
}

TEST_F(RagdollTest, TwoRunsAreBitIdentical) {
    auto run = [this]() {
        World::Reset();
        Floor();
        GameObject* r = Spawn({0, 1.5f, 0}, Quaternion::Euler({0, 30, 40}));
        Spawn({0.3f, 3.0f, 0.1f}, Quaternion::Euler({80, 0, 0}));
        Steps(120);
        std::vector<float> out;
        for (GameObject* go : World::SceneObjects()) {
            Vector3 p = go->transform()->position();
            Quaternion q = go->transform()->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        (void)r;
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(RagdollTest, ContactsBetweenPartsReachTheRootWithBothParts) {
    // Parts of one puppet: a hand falling onto a shin below it.
    GameObject* puppet = Object("Puppet", {0, 0, 0});
    auto* own = puppet->AddComponent<Recorder>();
    GameObject* shin = Object("Shin", {0, 0.5f, 0}, puppet->transform());
    Body(shin)->isKinematic = true;
    Box(shin);
    shin->AddComponent<CollisionRelay>();
    GameObject* hand = Object("Hand", {0, 2, 0}, puppet->transform());
    Body(hand);
    Ball(hand, 0.2f);
    hand->AddComponent<CollisionRelay>();
    Steps(60);
    ASSERT_EQ(own->Count("collision"), 2) << "one report per part";
    EXPECT_EQ(own->log[0].self + "/" + own->log[0].other,
              own->log[0].self == "Hand" ? "Hand/Shin" : "Shin/Hand");
    EXPECT_NE(own->log[0].self, own->log[1].self);

    // Two ragdolls: each root hears its own part hitting a part of the other.
    World::Reset();
    Floor();
    GameObject* lower = Spawn({0, 0, 0}, Quaternion::Euler({90, 0, 0}));
    GameObject* upper = Spawn({0, 1.0f, 0}, Quaternion::Euler({90, 0, 0}));
    lower->name = "Lower";
    upper->name = "Upper";
    auto* lowerLog = lower->AddComponent<Recorder>();
    auto* upperLog = upper->AddComponent<Recorder>();
    Steps(100);
    auto heard = [](const Recorder* log, const char* otherRoot) {
        return std::any_of(log->log.begin(), log->log.end(), [&](const Recorder::Entry& e) {
            return e.kind == "collision" && e.otherRoot == otherRoot;
        });
    };
    EXPECT_TRUE(heard(upperLog, "Lower")) << "the upper puppet hears a part of the lower one";
    EXPECT_TRUE(heard(lowerLog, "Upper"));
}

}  // namespace
}  // namespace Engine::Testing
