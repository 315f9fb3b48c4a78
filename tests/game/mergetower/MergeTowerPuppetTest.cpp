// Tower puppets and the damaged floor on the game scene's tower: a touching pair merges at its
// midpoint into the next value, unequal ones only knock, a puppet's own parts never merge nor
// sound, impact sounds keep their interval and stay in the tower's phase, spawning sets the
// value's scale, label and material, and the overlay cracks past half the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "game/mergetower/MergeRoomDamagedFloor.h"
#include "game/mergetower/MergeTowerFloor.h"
#include "tests/game/mergetower/MergeTowerFixture.h"

namespace MergeTowerTesting {
namespace {

using Engine::Vector3;

Vector3 Ground() {
    return MergeTowerManager::I->currentFloor->ground->transform()->position();
}

/// A report as the physics sends it: `other` hit this puppet at `speed`.
Engine::Collision Hit(Engine::Collider* other, float speed) {
    Engine::Collision c;
    c.collider = other;
    c.relativeVelocity = {speed, 0, 0};
    return c;
}

Engine::Collider* PartCollider(MergeTowerPuppet* p, size_t part = 0) {
    return p->rb[part]->GetComponent<Engine::Collider>();
}

TEST_F(MergeTowerTest, SpawningGivesTheValuesScaleLabelAndMaterialAndKillingFreezesIt) {
    OpenGameScene();
    EnterTower();
    struct Case {
        int value;
        float scale;
        const char* label;
    };
    const Case cases[] = {
        {0, 1.3f, "1"}, {1, 1.4f, "2"}, {2, 1.5f, "4"}, {3, 1.6f, "8"}, {14, 2.7f, "16384"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MergeTowerPuppet* p = SpawnAt(Ground() + Vector3{0, 2, 0}, c.value);
        EXPECT_NEAR(p->transform()->localScale().x, c.scale, 1e-5f);
        EXPECT_EQ(p->valueText->text, c.label);
        EXPECT_EQ(p->renderer->material.color, p->valueMats[static_cast<size_t>(c.value)].color);
        EXPECT_TRUE(p->isAlive && p->CanMerge);
        for (const auto& body : p->rb) EXPECT_FALSE(body->isKinematic);
        p->KillThis();
        EXPECT_FALSE(p->isAlive || p->CanMerge);
        EXPECT_FALSE(p->gameObject()->activeSelf());
        for (const auto& body : p->rb) {
            EXPECT_TRUE(body->isKinematic);
            EXPECT_FALSE(body->useGravity);
        }
    }
    // Every value a merge can reach has its own look.
    MergeTowerPuppet* any = SpawnAt(Ground() + Vector3{0, 2, 0}, 0);
    ASSERT_GE(any->valueMats.size(), static_cast<size_t>(MergeTowerPuppet::ValueCount));
    for (size_t v = 1; v < any->valueMats.size(); ++v)
        EXPECT_NE(any->valueMats[v].color, any->valueMats[v - 1].color) << "value " << v;
    EXPECT_EQ(PoolFault(), "");
}

TEST_F(MergeTowerTest, TwoValueTwoPuppetsThatTouchBecomeOneValueThreeAtTheirMidpoint) {
    OpenGameScene();
    EnterTower();
    const Vector3 on = Ground() + Vector3{0, 0.2f, 0};
    MergeTowerPuppet* a = SpawnAt(on + Vector3{-1.6f, 0, 0}, 2);
    MergeTowerPuppet* b = SpawnAt(on + Vector3{1.6f, 0, 0}, 2);
    // A balloon on each, tied as a tap in the tower ties it.
    BalloonManager& balloons = *BalloonManager::I;
    std::vector<Balloon*> tied;
    for (auto [puppet, tool] : {std::pair{a, ToolType::Right}, std::pair{b, ToolType::Left}}) {
        Engine::Rigidbody* torso = puppet->rb[1].Get();
        balloons.ChangeCurrentPuller(tool);
        balloons.SpawnBalloon(torso->transform(), torso, torso->transform()->position(),
                              PartCollider(puppet, 1)->GetInstanceID(), false);
        ASSERT_FALSE(balloons.aliveBalloons.empty());
        tied.push_back(balloons.aliveBalloons.back().Get());
        // The balloon lists itself on the puppet it pulls as it attaches.
        ASSERT_EQ(puppet->balloonsOnThis.size(), 1u);
        EXPECT_EQ(puppet->balloonsOnThis[0].Get(), tied.back());
    }
    Vector3 lastA, lastB;
    for (int i = 0; i < 240 && a->isAlive && b->isAlive; ++i) {
        lastA = a->Position();
        lastB = b->Position();
        for (const auto& body : a->rb) body->AddForce({30, 0, 0});
        for (const auto& body : b->rb) body->AddForce({-30, 0, 0});
        Frames(1);
    }
    ASSERT_FALSE(a->isAlive) << "they met";
    EXPECT_FALSE(b->isAlive);
    ASSERT_EQ(tower().alivePuppets.size(), 1u);
    MergeTowerPuppet* merged = tower().alivePuppets[0].Get();
    EXPECT_EQ(merged->puppetValue, 3);
    EXPECT_EQ(merged->valueText->text, "8");
    EXPECT_NEAR(merged->transform()->localScale().x, 1.6f, 1e-5f);
    // Placed where they met, between where the two stood a frame before.
    const Vector3 mid = (lastA + lastB) * 0.5f;
    EXPECT_LT(std::fabs(merged->transform()->position().x - mid.x), 0.5f);
    EXPECT_EQ(record().TowerPuppetsAmount[3], 1);
    EXPECT_EQ(record().TowerPuppetsAmount[2], 0);
    auto pooled = [](MergeTowerPuppet* p) {
        return std::any_of(MergeTowerManager::I->MergePuppetQueue.begin(),
                           MergeTowerManager::I->MergePuppetQueue.end(),
                           [p](const auto& q) { return q.Get() == p; });
    };
    EXPECT_TRUE(merged == a || pooled(a));
    EXPECT_TRUE(merged == b || pooled(b));
    for (Balloon* balloon : tied) EXPECT_FALSE(balloon->isAlive) << "popped with its puppet";
    EXPECT_TRUE(merged->balloonsOnThis.empty());
    EXPECT_EQ(PoolFault(), "");
}

struct Pull {
    int value;
    size_t part;  ///< the body the balloon is tied to
};

class BalloonPullTest : public MergeTowerTest, public ::testing::WithParamInterface<Pull> {};

TEST_P(BalloonPullTest, ASidewaysBalloonAloneDragsARestingPuppetIntoAnEqualOne) {
    const auto [value, part] = GetParam();
    OpenGameScene();
    EnterTower();
    MergeTowerPuppet* a = SpawnAt(Ground() + Vector3{-2.5f, 0.5f, 0}, value);
    MergeTowerPuppet* b = SpawnAt(Ground() + Vector3{2.2f, 0.5f, 0}, value);
    Seconds(2);  // both lie on the floor, apart
    ASSERT_TRUE(a->isAlive && b->isAlive);
    const float from = a->Position().x;
    Engine::Rigidbody* body = a->rb[part].Get();
    BalloonManager::I->ChangeCurrentPuller(ToolType::Right);
    BalloonManager::I->SpawnBalloon(body->transform(), body, body->transform()->position(),
                                    PartCollider(a, part)->GetInstanceID(), false);
    float reached = from;
    for (int i = 0; i < 240 && a->isAlive; ++i) {
        reached = a->Position().x;
        Frames(1);
    }
    EXPECT_GT(reached - from, 1.0f) << "dragged along the floor";
    EXPECT_FALSE(a->isAlive) << "pulled into the other, it merged";
    EXPECT_EQ(Living(value + 1).size(), 1u);
}

// A small and a big puppet, tied at the pelvis, the chest, and the far arm, whose pull passes
// through its own body.
INSTANTIATE_TEST_SUITE_P(TiedParts, BalloonPullTest,
                         ::testing::Values(Pull{0, 0}, Pull{0, 1}, Pull{9, 3}));

TEST_F(MergeTowerTest, ImpactSoundsNeedAHardKnockTheIntervalAndTheTowerPhase) {
    MergeTowerSave stored;
    stored.isSoundOn = true;
    OpenGameScene(stored);
    EnterTower();
    MergeTowerPuppet* one = SpawnAt(Ground() + Vector3{-2, 1, 0}, 1);
    MergeTowerPuppet* two = SpawnAt(Ground() + Vector3{2, 1, 0}, 2);
    Frames(30);  // half a second since the spawn
    Engine::Trace::StartCapture();

    // Unequal values knock and sound, and do not merge.
    one->OnCollisionEnter(Hit(PartCollider(two), 3.0f));
    EXPECT_EQ(ImpactSounds(), 1);
    EXPECT_TRUE(one->isAlive && two->isAlive);
    // A second knock 0.2 s later is quiet; one 0.5 s after the first is heard.
    Frames(12);
    one->OnCollisionEnter(Hit(PartCollider(two), 3.0f));
    EXPECT_EQ(ImpactSounds(), 1);
    Frames(18);
    one->OnCollisionEnter(Hit(PartCollider(two), 3.0f));
    EXPECT_EQ(ImpactSounds(), 2);
    // A soft touch is not heard.
    Frames(30);
    one->OnCollisionEnter(Hit(PartCollider(two), 1.4f));
    EXPECT_EQ(ImpactSounds(), 2);
    // Its own parts knocking together: no merge, no sound.
    one->OnCollisionEnter(Hit(PartCollider(one, 2), 5.0f));
    EXPECT_EQ(ImpactSounds(), 2);
    EXPECT_TRUE(one->isAlive);
    // Outside the tower's phase nothing sounds.
    GameManager::I->ChangeGameState(GamePhase::Menu);
    one->OnCollisionEnter(Hit(PartCollider(two), 5.0f));
    EXPECT_EQ(ImpactSounds(), 2);
}

TEST_F(MergeTowerTest, TheOverlayCracksOncePastHalfTheTarget) {
    OpenGameScene();
    EnterTower();
    MergeRoomDamagedFloor& overlay = *tower().mergeRoomDamagedFloor;
    ASSERT_GE(overlay.partsToBreak.size(), 2u);
    ASSERT_GE(overlay.partsToRotate.size(), 2u);
    Engine::Transform* tilt0 = overlay.partsToRotate[0].Get();
    const Engine::Quaternion flat = tilt0->localRotation();
    overlay.ConfigDamagedFloor(4, 8);
    EXPECT_TRUE(overlay.partsToBreak[0]->isKinematic) << "4 is not past half of 8";
    EXPECT_EQ(tilt0->localRotation(), flat);
    overlay.ConfigDamagedFloor(5, 8);
    EXPECT_FALSE(overlay.partsToBreak[0]->isKinematic);
    const Engine::Quaternion tilted = Engine::Quaternion::Euler(overlay.targetBrokenRotations[0]);
    const Engine::Quaternion now = tilt0->localRotation();
    EXPECT_GT(std::fabs(now.x * tilted.x + now.y * tilted.y + now.z * tilted.z + now.w * tilted.w),
              0.9999f);
    Frames(10);
    Engine::Rigidbody* broken = overlay.partsToBreak[0].Get();
    const size_t index =
        static_cast<size_t>(std::find_if(overlay.floorParts.begin(), overlay.floorParts.end(),
                                         [broken](const auto& p) { return p.Get() == broken; }) -
                            overlay.floorParts.begin());
    ASSERT_LT(index, overlay.floorParts.size());
    EXPECT_GT(
        Vector3::Distance(broken->transform()->localPosition(), overlay.floorPartStartPoses[index]),
        0.05f)
        << "pushed out";
    // Each further piece needs a twelfth (falling) or a sixteenth (tilting) of the target more:
    // with 24, the second falls past 14 and tilts past 13.5.
    overlay.ResetDamagedFloor(Ground());
    const Engine::Quaternion flat1 = overlay.partsToRotate[1]->localRotation();
    overlay.ConfigDamagedFloor(13, 24);
    EXPECT_FALSE(overlay.partsToBreak[0]->isKinematic);
    EXPECT_TRUE(overlay.partsToBreak[1]->isKinematic);
    EXPECT_EQ(overlay.partsToRotate[1]->localRotation(), flat1);
    overlay.ConfigDamagedFloor(15, 24);
    EXPECT_FALSE(overlay.partsToBreak[1]->isKinematic);
    EXPECT_NE(overlay.partsToRotate[1]->localRotation(), flat1);
    // A reset puts the broken pieces back and holds them.
    overlay.ResetDamagedFloor(Ground());
    EXPECT_TRUE(broken->isKinematic);
    EXPECT_EQ(broken->transform()->localPosition(), overlay.floorPartStartPoses[index]);
}

}  // namespace
}  // namespace MergeTowerTesting
