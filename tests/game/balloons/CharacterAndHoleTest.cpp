// The character and the level-end hole on the game scene as content builds it: arrivals, the
// suction, the bump sounds, the reset, and the ragdolls every skin is made of.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/Resources.h"
#include "game/balloons/LevelEndHole.h"
#include "game/balloons/PlayerManager.h"
#include "game/balloons/SuckManager.h"
#include "game/flow/LevelData.h"
#include "tests/support/GameFlowFixture.h"

namespace GameFlowTesting {
namespace {

using Engine::Trace;
using Engine::Vector3;

// Drops ragdoll characters, loose spheres and made-up contacts into a running game scene and
// checks how the hole, its suction volume, the bump sounds and the character reset respond. Most
// tests start a named level through StartAt, which looks up the level's counter here, then act on
// the manager's characters or on bodies made by Part. Tests move time forward with Frames and
// Seconds, so values read straight after a call show that call's own effect. Where sounds or phase
// changes matter, trace capture starts just before the action and the records are read back
// afterwards.
int CounterOf(const std::string& level) {
    const auto& names = GameManager::I->newLevelNumbers;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == level) return static_cast<int>(i);
    // ADD_FAILURE marks the test as failed without ending it, so the helper still returns 0 and
    // StartAt's check of the level name catches the mismatch as well.
    ADD_FAILURE() << level << " is not in the catalogue";
    return 0;
}

/// Where a character dropped from drops into the level's hole.
Vector3 OverTheHole() {
    return GameManager::I->currentLevel->hole->transform()->position() + Vector3(0, 0.3f, 0);
}

/// Sound records as "id N" / "controller N", in order.
std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& r : Trace::Of("sound"))
        out.push_back(r.contains("id") ? "id " + r["id"].dump()
                                       : "controller " + r["controller"].dump());
    return out;
}

class CharacterAndHole : public GameFlow {
protected:
    // The counter is written between opening the scene and StartLevel, because StartLevel takes
    // the level from it. The final name check guards the tests against running on some other level
    // after the catalogue changes.
    void StartAt(const std::string& level) {
        OpenGameScene();
        progress().currentLevel = CounterOf(level);
        gm().StartLevel();
        ASSERT_EQ(LevelName(), level);
    }
};

// A ragdoll has many parts that enter the trigger one after another, so the test looks twice: once
// at the first arrival and once after the remaining parts have followed.
TEST_F(CharacterAndHole, OneCharacterLevelEndsAtTheFirstArrivalAndTheHoleSoundsAfterTheEnd) {
    StartAt("L1");
    PlayerManager& player = *gm().player0;
    Trace::StartCapture();
    player.ResetPlayer(OverTheHole());
    // Stepping one frame at a time stops the loop in the frame where the phase leaves Game, so the
    // effect is inspected right at the arrival. The limit of 120 frames keeps a missed arrival
    // from looping forever.
    for (int i = 0; i < 120 && gm().currentGamePhase == GamePhase::Game; ++i) Frames(1);
    bool burst = false;
    for (auto* effect :
         gm().currentLevel->hole->gameObject()->GetComponentsInChildren<Engine::ParticleSystem>())
        if (effect->CompareTag("Finish")) burst = effect->particleCount() > 0;
    EXPECT_TRUE(burst) << "the Finish trigger's effect plays at the arrival";
    Seconds(1.5);  // every part of the ragdoll ends up in the trigger
    EXPECT_EQ(gm().currentGamePhase, GamePhase::End);
    EXPECT_EQ(gm().puppetsInTheHole, 1);  // one arrival however many parts went in
    EXPECT_FALSE(player.isAlive);
    // Phase changes and hole sounds go into one list in trace order, so the comparison fails on a
    // swapped order, a second End or a repeated hole sound.
    std::vector<std::string> order;
    for (const auto& r : Trace::Captured()) {
        if (r["kind"] == "phase") order.push_back(r["phase"]);
        if (r["kind"] == "sound" && r.contains("id") && r["id"] == 9) order.push_back("hole sound");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"End", "hole sound"}));
}

// The first character is given two full seconds, long enough for its remaining parts to follow, so
// a count of 1 shows that they are not taken for the second character's arrival.
TEST_F(CharacterAndHole, TwoCharacterLevelEndsAtTheSecondArrival) {
    StartAt("L5");
    ASSERT_TRUE(gm().currentLevel->isTwoPlayer);
    gm().player0->ResetPlayer(OverTheHole());
    Seconds(2.0);
    EXPECT_EQ(gm().puppetsInTheHole, 1);
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Game);
    gm().player1->ResetPlayer(OverTheHole());
    Seconds(2.0);
    EXPECT_EQ(gm().puppetsInTheHole, 2);
    EXPECT_EQ(gm().currentGamePhase, GamePhase::End);
}

// The same drop that ends a one-character level must change nothing in phase Menu: no count, no
// death of the character and no phase change.
TEST_F(CharacterAndHole, ArrivalsOutsidePhaseGameAreIgnored) {
    OpenGameScene();  // the first level stands behind the menu
    ASSERT_EQ(gm().currentGamePhase, GamePhase::Menu);
    PlayerManager& player = *gm().player0;
    player.ResetPlayer(OverTheHole());
    Seconds(2.0);
    EXPECT_EQ(gm().puppetsInTheHole, 0);
    EXPECT_TRUE(player.isAlive);
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Menu);
}

// No frame runs between ResetPlayer and the checks, so the recorded pose can be compared exactly;
// a physics step in between would already have moved the bodies.
TEST_F(CharacterAndHole, ResetPlayerRestoresTheRecordedPoseAtRestThenPlacesTheRoot) {
    StartAt("L1");
    PlayerManager& player = *gm().player0;
    Seconds(1.0);
    // Every value that the reset must restore is first pushed off its recorded state, gravity
    // included, so that a reset which skips one of them cannot pass by luck.
    for (auto& body : player.rb) {
        body->SetPosition(body->position() + Vector3(1.5f, -2.0f, 0.3f));
        body->SetVelocity({3, -4, 1});
        body->SetAngularVelocity({1, 2, 3});
        body->useGravity = false;
    }
    const Vector3 where(-1, -2.5f, 0);
    player.ResetPlayer(where);
    EXPECT_EQ(player.transform()->position(), where);
    // The sizes are compared with a fatal check because the loop uses one index for both the
    // bodies and their recorded poses.
    ASSERT_EQ(player.rb.size(), player.startPositions.size());
    for (size_t i = 0; i < player.rb.size(); ++i) {
        SCOPED_TRACE(player.rb[i]->name());
        Engine::Transform* t = player.rb[i]->transform();
        // The pose is compared in local space, which keeps it independent of where the root has
        // just been placed.
        EXPECT_EQ(t->localPosition(), player.startPositions[i]);
        EXPECT_EQ(t->localRotation(), player.startRotations[i]);
        EXPECT_EQ(player.rb[i]->velocity(), Vector3());
        EXPECT_EQ(player.rb[i]->angularVelocity(), Vector3());
        EXPECT_TRUE(player.rb[i]->useGravity);
        EXPECT_FALSE(player.rb[i]->isKinematic);
    }
    EXPECT_TRUE(player.isAlive);
}

// Contacts are handed to OnCollisionEnter directly, with a soft one halfway through each gap. With
// a gap of 0.5 the soft contact comes at 0.25; if it restarted the cooldown, the hard contact at
// 0.5 would stay silent and the count would be 1 instead of 2.
TEST_F(CharacterAndHole, HardBumpsSoundOncePerCooldownAndSoftOnesNeverRestartIt) {
    struct Case {
        std::vector<float> gaps;  // seconds between hard contacts
        int sounds;
    };
    // The cases place the cooldown between 0.3 and 0.4 seconds. In the last one the hard contacts
    // fall at 0, 0.2 and 0.4: the first sounds, the second is silent and the third sounds again,
    // so a silenced hard contact does not restart the cooldown either.
    const Case cases[] = {{{0.3f}, 1}, {{0.5f}, 2}, {{0.2f, 0.2f}, 2}};
    StartAt("L1");
    SaveLoad::I->mergeTowerSave.isSoundOn = true;  // the indexed controller plays only then
    for (const Case& c : cases) {
        // A character of its own, so the ragdoll's real landings stay out of the count.
        auto* go = Engine::GameObject::Create("Bumper");
        auto* player = go->AddComponent<PlayerManager>();
        player->ResetPlayer({});
        // One second is already past the cooldown, so the first hard contact of each case sounds.
        player->timeSinceLastSound = 1.0f;
        Engine::Collision hard, soft;
        // The threshold lies between the two relative speeds, 1 for the soft contact and 2 for the
        // hard one.
        hard.relativeVelocity = {0, 2.0f, 0};
        soft.relativeVelocity = {1.0f, 0, 0};
        Trace::StartCapture();
        player->OnCollisionEnter(hard);
        for (float gap : c.gaps) {
            Seconds(gap / 2);
            player->OnCollisionEnter(soft);
            Seconds(gap / 2);
            player->OnCollisionEnter(hard);
        }
        int bumps = 0;
        for (const std::string& s : Sounds()) bumps += s.rfind("controller ", 0) == 0;
        EXPECT_EQ(bumps, c.sounds) << c.gaps.size() << " gaps of " << c.gaps[0];
        // Each bump sound comes with one haptic, so the silenced contacts must not vibrate either.
        EXPECT_EQ(Trace::Of("haptic").size(), static_cast<size_t>(c.sounds));
        for (const auto& r : Trace::Of("sound")) {
            if (!r.contains("controller")) continue;
            EXPECT_GE(r["controller"].get<int>(), 3);
            EXPECT_LE(r["controller"].get<int>(), 5);
        }
        Engine::Object::DestroyImmediate(go);
    }
}

/// A character part on its own: a sphere body tagged "Player" (or not).
Engine::Rigidbody* Part(Vector3 at, const std::string& tag = "Player") {
    auto* go = Engine::GameObject::Create("Part");
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<Engine::SphereCollider>()->radius = 0.1f;
    Engine::RigidbodyDesc d;
    // With a mass of 0.5 the suction adds 75 / 0.5 * 0.02 = 3 units of speed per physics step, the
    // figure that the suction test divides by.
    d.mass = 0.5f;
    return go->AddComponent<Engine::Rigidbody>(d);
}

TEST_F(CharacterAndHole, SuctionPullsWithSeventyFiveTowardsTheEndWithoutGravityUntilTheBodyLeaves) {
    StartAt("L5");
    LevelData& level = *gm().currentLevel;
    ASSERT_TRUE(level.isSucking);
    SuckManager& suck = *level.hole->suckManager;
    const Vector3 centre = suck.transform()->position();
    const Vector3 down = (suck.endcollider->position() - centre).normalized();
    Engine::Rigidbody* inside = Part(centre + Vector3(0.6f, 0.3f, 0));
    Engine::Rigidbody* stranger = Part(centre + Vector3(-0.6f, 0.3f, 0), "Untagged");
    Frames(2);
    // A size of one shows that the untagged sphere was passed over although it sits just as far
    // from the centre on the other side.
    ASSERT_EQ(suck.partsInRange.size(), 1u);
    EXPECT_EQ(suck.partsInRange[0].Get(), inside);
    EXPECT_FALSE(inside->useGravity);
    EXPECT_TRUE(stranger->useGravity);
    // Each step adds 75 N for 0.02 s and nothing of gravity, along the volume's own line to the
    // end point: no sideways part, though the body sits off the line.
    inside->SetPosition(centre + Vector3(0.6f, 0.3f, 0));
    // Clearing the velocity drops what the first two frames added, so the speed measured next
    // comes from the following steps alone.
    inside->SetVelocity({});
    Frames(3);
    const float perStep = SuckManager::SuckForce / inside->mass * 0.02f;
    const Vector3 v = inside->velocity();
    // Three frames need not hold three physics steps, so the test works out the number of steps
    // from the speed: it must be close to a whole number and not zero. A speed of 6, for example,
    // gives 2 steps.
    const float steps = v.magnitude() / perStep;
    EXPECT_GE(steps, 0.9f);
    EXPECT_NEAR(steps, std::round(steps), 0.02f) << "a pull of 75 alone, without gravity";
    EXPECT_NEAR(Vector3::Angle(v, down), 0.0f, 0.5f);
    // Out of the volume the body falls again.
    inside->SetPosition(centre + Vector3(0, 5, 0));
    inside->SetVelocity({});
    Frames(2);
    EXPECT_TRUE(suck.partsInRange.empty());
    EXPECT_TRUE(inside->useGravity);
}

TEST_F(CharacterAndHole, AHoleThatStopsSuckingSwapsItsEffectsAndForgetsItsBodies) {
    StartAt("L5");
    LevelEndHole& hole = *gm().currentLevel->hole;
    SuckManager& suck = *hole.suckManager;
    EXPECT_TRUE(suck.suckParticle->isPlaying());
    EXPECT_FALSE(suck.notSuckParticle->isPlaying());
    Part(suck.transform()->position());
    Frames(2);  // the level's first physics step falls in the frame after its start
    ASSERT_EQ(suck.partsInRange.size(), 1u);
    // The list is checked with no frame in between, so ConfigHole itself has to empty it rather
    // than wait for the bodies to leave the volume.
    hole.ConfigHole(false);
    EXPECT_TRUE(suck.partsInRange.empty());
    EXPECT_FALSE(suck.isSucking);
    EXPECT_FALSE(suck.suckParticle->isEmitting());
    EXPECT_TRUE(suck.notSuckParticle->isPlaying());
    // Not sucking: bodies in the volume are left alone.
    Engine::Rigidbody* later = Part(suck.transform()->position() + Vector3(0.3f, 0, 0));
    Frames(2);
    EXPECT_TRUE(suck.partsInRange.empty());
    EXPECT_TRUE(later->useGravity);
}

// On a one-character level the second and the bonus character are not in play. After five seconds
// their bodies must be almost still and at most half a unit below their root, which shows that the
// floor caught them.
TEST_F(CharacterAndHole, ParkedCharactersComeToRestOnTheirHiddenFloors) {
    StartAt("L1");
    Seconds(5.0);
    for (PlayerManager* parked : {gm().player1.Get(), gm().bonusChar.Get()}) {
        SCOPED_TRACE(parked->name());
        EXPECT_FALSE(parked->isAlive);
        for (auto& body : parked->rb) {
            EXPECT_LT(body->velocity().magnitude(), 0.05f) << body->name();
            EXPECT_GT(body->position().y, parked->transform()->position().y - 0.5f) << body->name();
        }
    }
}

std::string ColorText(Engine::Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

/// The first active accessory under a model's head, or "".
std::string Accessory(PlayerManager& model) {
    Engine::Rigidbody* head = nullptr;
    for (auto& body : model.rb)
        if (body->name() == "Head") head = body;
    // A missing head gives "?", which keeps it apart from a head that wears nothing.
    if (!head) return "?";
    for (Engine::Transform* child : head->transform()->children())
        if (child->gameObject()->activeSelf()) return child->gameObject()->name;
    return "";
}

// Eleven bodies with ten joints fit a single connected figure, in which each body but one hangs
// from another. A change to the ragdoll's parts has to keep both counts in step.
TEST_F(CharacterAndHole, EverySkinIsAJointedRagdollTaggedPlayerWithItsOwnLook) {
    OpenGameScene();
    std::vector<PlayerManager*> models;
    for (auto& m : gm().player0s) models.push_back(m);
    for (auto& m : gm().player1s) models.push_back(m);
    models.push_back(gm().newBonusChar);
    ASSERT_EQ(gm().player0s.size(), 20u);
    ASSERT_EQ(gm().player1s.size(), 20u);
    std::set<std::string> looks0, looks1;
    for (PlayerManager* model : models) {
        ASSERT_NE(model, nullptr);
        SCOPED_TRACE(model->name());
        model->gameObject()->SetActive(true);
        ASSERT_EQ(model->rb.size(), 11u);
        EXPECT_EQ(model->rb[0]->name(), "Torso");
        ASSERT_TRUE(model->outline);
        EXPECT_FALSE(model->outline->enabled());
        for (auto* collider : model->gameObject()->GetComponentsInChildren<Engine::Collider>())
            EXPECT_TRUE(collider->CompareTag("Player")) << collider->name();
        EXPECT_EQ(model->gameObject()->GetComponentsInChildren<Engine::Joint>().size(), 10u);
        // Colour and accessory together make the look, so two skins may share a colour as long as
        // their accessories differ.
        const std::string look =
            ColorText(model->rb[0]->GetComponent<Engine::MeshRenderer>()->material.color) + " " +
            Accessory(*model);
        // Looks must be unique within one player's skins only: insert reports false for a repeat,
        // and the separate sets let both players have the same look. The bonus model matches
        // neither prefix.
        if (model->name().rfind("Player0_", 0) == 0) {
            EXPECT_TRUE(looks0.insert(look).second) << look;
        }
        if (model->name().rfind("Player1_", 0) == 0) {
            EXPECT_TRUE(looks1.insert(look).second) << look;
        }
    }
}

}  // namespace
}  // namespace GameFlowTesting
