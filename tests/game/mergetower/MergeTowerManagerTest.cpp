// The merge tower's manager on the game scene's tower: opening from the record, merges that
// crack or break the current floor, the last floor, closing and reopening, a second phase
// report, merges of puppets already merged away, the top value, and the stored-count cap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/CameraShake.h"
#include "game/flow/GameManager.h"
#include "game/mergetower/MergeRoomDamagedFloor.h"
#include "game/mergetower/MergeTowerFloor.h"
#include "tests/game/mergetower/MergeTowerFixture.h"

namespace MergeTowerTesting {
namespace {

using Engine::Vector3;

Vector3 GroundOf(int floor) {
    return MergeTowerManager::I->Floors[static_cast<size_t>(floor)]
        ->ground->transform()
        ->position();
}

TEST_F(MergeTowerTest, OpeningLaysTheStoredPuppetsOutOnTheFloorAndWritesNothing) {
    MergeTowerSave stored;
    stored.TowerPuppetsAmount[0] = 3;
    stored.TowerPuppetsAmount[1] = 1;
    OpenGameScene(stored);
    const std::string before = Stored();
    Engine::Trace::StartCapture();
    EnterTower();
    ASSERT_EQ(tower().alivePuppets.size(), 4u);
    EXPECT_EQ(LivingCounts()[0], 3);
    EXPECT_EQ(LivingCounts()[1], 1);
    const Vector3 spawn = tower().Floors[0]->spawnPos->transform()->position();
    EXPECT_EQ(tower().currentSpawnPos, spawn);
    // Each in a place of its own above the floor, none reaching past the walls or into another.
    const float inner =
        tower().Floors[0]->ground->GetComponent<Engine::BoxCollider>()->size.x * 0.5f;
    const auto& living = tower().alivePuppets;
    for (size_t i = 0; i < living.size(); ++i) {
        const Vector3 at = living[i]->transform()->position();
        const float reach =
            MergeTowerManager::PuppetHalfSpan * MergeTowerPuppet::ScaleFor(living[i]->puppetValue);
        EXPECT_LE(std::fabs(at.x - spawn.x) + reach, inner + 1e-4f) << i;
        EXPECT_GT(at.y, GroundOf(0).y) << i;
        for (size_t j = 0; j < i; ++j) {
            const Vector3 other = living[j]->transform()->position();
            const float apart = reach + MergeTowerManager::PuppetHalfSpan *
                                            MergeTowerPuppet::ScaleFor(living[j]->puppetValue);
            EXPECT_TRUE(std::fabs(at.x - other.x) >= apart - 1e-4f ||
                        std::fabs(at.y - other.y) >= MergeTowerManager::PuppetHeight)
                << i << " and " << j << " start inside each other";
        }
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(Engine::Trace::Of("save").empty()) << "opening stores nothing";
    EXPECT_EQ(Engine::Physics::gravity(), (Vector3{0, -9.71f, 0}));
    EXPECT_TRUE(tower().isMergeRoomOpen);
    EXPECT_EQ(PoolFault(), "");
}

class OpeningTest : public MergeTowerTest,
                    public ::testing::WithParamInterface<std::array<int, 15>> {};

TEST_P(OpeningTest, BringsBackTheStoredCountsAndLosesNothingAsThePuppetsSettle) {
    MergeTowerSave stored;
    stored.TowerPuppetsAmount = GetParam();
    OpenGameScene(stored);
    EnterTower();
    EXPECT_EQ(LivingCounts(), GetParam());
    // Equal puppets that touch as they settle merge as anywhere in the tower: the counts may
    // change, the record follows them, and the tower's worth stays what was stored.
    Seconds(8);
    EXPECT_EQ(record().TowerPuppetsAmount, LivingCounts());
    EXPECT_EQ(Worth(LivingCounts()), Worth(GetParam()));
    EXPECT_EQ(PoolFault(), "");
}

// Equal puppets side by side, and rows of one value lying on each other (the full tower is in
// the soak test).
INSTANTIATE_TEST_SUITE_P(StoredTowers, OpeningTest,
                         ::testing::Values(std::array<int, 15>{3, 1},
                                           std::array<int, 15>{2, 1, 0, 3},
                                           std::array<int, 15>{6, 5, 4, 0, 0, 2}));

TEST_F(MergeTowerTest, AMergeReachingTheTargetBreaksTheFloorAndOneBelowOnlyCracksIt) {
    OpenGameScene();
    EnterTower();
    MergeTowerFloor* floor0 = tower().Floors[0].Get();
    const int target = floor0->targetValue;
    ASSERT_GE(target, 2);
    const Vector3 on = GroundOf(0) + Vector3{0, 1, 0};

    // One below the target: the overlay cracks, the floor stays.
    MergeTowerPuppet* a = SpawnAt(on + Vector3{-1, 0, 0}, target - 2);
    MergeTowerPuppet* b = SpawnAt(on + Vector3{1, 0, 0}, target - 2);
    tower().MergeThese(a, b, on, target - 1);
    EXPECT_EQ(record().CurrentFloor, 0);
    EXPECT_TRUE(floor0->ground->activeSelf());
    MergeRoomDamagedFloor& overlay = *tower().mergeRoomDamagedFloor;
    const int amount = 1 + (1 << (target - 1));
    const bool firstBreaks = (1 << target) * 0.5f < amount;
    EXPECT_EQ(!overlay.partsToBreak[0]->isKinematic, firstBreaks);
    ASSERT_EQ(tower().alivePuppets.size(), 1u);
    EXPECT_EQ(tower().alivePuppets[0]->puppetValue, target - 1);
    EXPECT_EQ(record().TowerPuppetsAmount[static_cast<size_t>(target - 1)], 1);

    // Reaching it: floor 0 breaks and everything moves to floor 1.
    MergeTowerPuppet* c = SpawnAt(on + Vector3{2, 0, 0}, target - 1);
    tower().MergeThese(tower().alivePuppets[0].Get(), c, on, target);
    EXPECT_EQ(record().CurrentFloor, 1);
    EXPECT_TRUE(record().canOwnThisTool[1]);
    EXPECT_FALSE(floor0->ground->activeSelf()) << "the broken floor's ground is gone";
    MergeTowerFloor* floor1 = tower().Floors[1].Get();
    EXPECT_EQ(tower().currentFloor.Get(), floor1);
    EXPECT_EQ(tower().currentCamPos, floor1->camPos->transform()->position());
    EXPECT_EQ(tower().currentSpawnPos, floor1->spawnPos->transform()->position());
    EXPECT_EQ(tower().spikesTargetPos, GroundOf(1) + Vector3(0, 10, 0));
    for (size_t i = 0; i < tower().particles.size(); ++i)
        EXPECT_EQ(tower().particles[i]->activeSelf(), i == 1) << "effect " << i;
    EXPECT_EQ(overlay.transform()->position(), GroundOf(1)) << "the overlay moved down, intact";
    const std::string stored = Stored();
    EXPECT_NE(stored.find("\"CurrentFloor\":1"), std::string::npos) << stored;
    // The breaking pieces are blown apart from where the floor was, one step later, and the
    // view shakes with them (the crack did not).
    Frames(3);
    ASSERT_EQ(Engine::Trace::Of("shake").size(), 1u);
    EXPECT_FLOAT_EQ(Engine::Trace::Of("shake")[0]["degrees"].get<float>(),
                    CameraShake::FloorBreak.degrees);
    for (const auto& part : tower().explodingFloorParts) {
        EXPECT_FALSE(part->isKinematic);
        EXPECT_GT(part->velocity().magnitude(), 0.1f);
    }
    // The spikes head for the new floor.
    const float before = Vector3::Distance(tower().spikes->position(), tower().spikesTargetPos);
    Frames(30);
    EXPECT_LT(Vector3::Distance(tower().spikes->position(), tower().spikesTargetPos), before);
    EXPECT_EQ(PoolFault(), "");
}

TEST_F(MergeTowerTest, OnTheLastFloorReachingTheTargetBreaksNothing) {
    MergeTowerSave stored;
    stored.CurrentFloor = 8;
    OpenGameScene(stored);
    ASSERT_EQ(tower().Floors.size(), 9u);
    EnterTower();
    const int target = tower().Floors[8]->targetValue;
    const Vector3 on = GroundOf(8) + Vector3{0, 1, 0};
    MergeTowerPuppet* a = SpawnAt(on, target - 1);
    MergeTowerPuppet* b = SpawnAt(on + Vector3{1, 0, 0}, target - 1);
    tower().MergeThese(a, b, on, target);
    EXPECT_EQ(record().CurrentFloor, 8);
    EXPECT_TRUE(tower().Floors[8]->ground->activeSelf());
    ASSERT_EQ(Living(target).size(), 1u);
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(tower().Floors[static_cast<size_t>(k)]->ground->activeSelf())
            << "floors above the current one are broken";
}

TEST_F(MergeTowerTest, ClosingAndReopeningKeepsTheCountsAndASecondPhaseReportChangesNothing) {
    MergeTowerSave stored;
    stored.TowerPuppetsAmount = {2, 1, 0, 3};
    OpenGameScene(stored);
    EnterTower();
    ASSERT_EQ(tower().alivePuppets.size(), 6u);
    // Reported again while open (a second press, a second handler): nothing doubles.
    GameManager::I->ChangeGameState(GamePhase::MergeTower);
    EXPECT_EQ(tower().alivePuppets.size(), 6u);
    record().PuppetAmount = 1;
    tower().SpawnAPuppet(tower().currentSpawnPos, 0, true, true);  // as the send button does
    EXPECT_EQ(record().TowerPuppetsAmount[0], 3);

    tower().CloseMergeTower();
    GameManager::I->ChangeGameState(GamePhase::Menu);
    Frames(1);
    EXPECT_TRUE(tower().alivePuppets.empty());
    EXPECT_FALSE(tower().isMergeRoomOpen);
    EXPECT_EQ(record().TowerPuppetsAmount[0], 3) << "closing keeps the counts for next time";
    EXPECT_EQ(PoolFault(), "");
    EnterTower();
    EXPECT_EQ(LivingCounts()[0], 3);
    EXPECT_EQ(LivingCounts()[1], 1);
    EXPECT_EQ(LivingCounts()[3], 3);
    EXPECT_EQ(tower().alivePuppets.size(), 7u);
    EXPECT_EQ(PoolFault(), "");
}

TEST_F(MergeTowerTest, APuppetMergedAwayInTheSameStepNeverMergesAgain) {
    OpenGameScene();
    EnterTower();
    // Drain the pool so the merged puppet is one of the two just killed, as happens in play.
    const Vector3 on = GroundOf(0) + Vector3{0, 1, 0};
    while (!tower().MergePuppetQueue.empty()) SpawnAt(on + Vector3{3, 0, 0}, 5);
    MergeTowerPuppet* a = SpawnAt(on, 1);
    MergeTowerPuppet* b = SpawnAt(on + Vector3{0.5f, 0, 0}, 1);
    MergeTowerPuppet* c = SpawnAt(on + Vector3{-0.5f, 0, 0}, 1);
    MergeTowerPuppet* d = SpawnAt(on + Vector3{-1.0f, 0, 0}, 2);
    const size_t living = tower().alivePuppets.size();
    tower().MergeThese(a, b, on, 2);  // a and b go; the new value-2 puppet is a, reused
    ASSERT_EQ(tower().alivePuppets.size(), living - 1);
    // Later reports of the same step: b with c (b is gone), and the reused a with d.
    tower().MergeThese(c, b, on, 2);
    EXPECT_TRUE(c->isAlive) << "no merge with a puppet already merged away";
    Engine::Collision stale;
    stale.collider = d->rb[1]->GetComponent<Engine::Collider>();
    stale.relativeVelocity = {0, 0, 0};
    tower().alivePuppets.back()->OnCollisionEnter(stale);
    EXPECT_TRUE(d->isAlive) << "a contact of the puppet's earlier life does not merge its new one";
    EXPECT_EQ(tower().alivePuppets.size(), living - 1);
    EXPECT_EQ(PoolFault(), "");
    EXPECT_EQ(record().TowerPuppetsAmount, LivingCounts());
}

TEST_F(MergeTowerTest, APuppetMergedByAWallStandsClearOfItAndStaysInside) {
    OpenGameScene();
    EnterTower();
    const Vector3 ground = GroundOf(0);
    const float inner =
        tower().Floors[0]->ground->GetComponent<Engine::BoxCollider>()->size.x * 0.5f;
    const int value = 6;
    const Vector3 byWall = ground + Vector3{inner - 0.3f, 1.5f, 0};
    MergeTowerPuppet* a = SpawnAt(byWall + Vector3{-0.4f, 0, 0}, value - 1);
    MergeTowerPuppet* b = SpawnAt(byWall + Vector3{0, 1.2f, 0}, value - 1);
    tower().MergeThese(a, b, byWall, value);
    ASSERT_EQ(Living(value).size(), 1u);
    MergeTowerPuppet* merged = Living(value)[0];
    const float reach = MergeTowerManager::PuppetHalfSpan * MergeTowerPuppet::ScaleFor(value);
    EXPECT_LE(merged->transform()->position().x - ground.x, inner - reach + 1e-4f);
    Frames(120);
    for (const auto& body : merged->rb)
        EXPECT_LT(std::fabs(body->transform()->position().x - ground.x), inner + 0.05f)
            << body->name();
}

TEST_F(MergeTowerTest, TwoTopValuePuppetsOnlyBump) {
    OpenGameScene();
    EnterTower();
    const Vector3 on = GroundOf(0) + Vector3{0, 1, 0};
    MergeTowerPuppet* a = SpawnAt(on, MergeTowerPuppet::ValueCount - 1);
    MergeTowerPuppet* b = SpawnAt(on + Vector3{1, 0, 0}, MergeTowerPuppet::ValueCount - 1);
    Engine::Collision touch;
    touch.collider = b->rb[0]->GetComponent<Engine::Collider>();
    Frames(1);  // a later step than their spawn
    a->OnCollisionEnter(touch);
    tower().MergeThese(a, b, on, MergeTowerPuppet::ValueCount);
    EXPECT_TRUE(a->isAlive);
    EXPECT_TRUE(b->isAlive);
    EXPECT_EQ(Living(MergeTowerPuppet::ValueCount - 1).size(), 2u);
}

TEST_F(MergeTowerTest, AStoredRecordAskingForMorePuppetsThanTheTowerHoldsIsCutKeepingHighValues) {
    MergeTowerSave asked;
    asked.TowerPuppetsAmount = {30, 20, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    std::vector<std::string> repairs;
    const MergeTowerSave read = MergeTowerSave::FromJson(asked.ToJson(), repairs);
    int total = 0;
    for (int n : read.TowerPuppetsAmount) total += n;
    EXPECT_EQ(total, MergeTowerSave::MaxTowerPuppets);
    EXPECT_EQ(read.TowerPuppetsAmount[14], 2);
    EXPECT_EQ(read.TowerPuppetsAmount[3], 5);
    EXPECT_EQ(read.TowerPuppetsAmount[1], 20);
    EXPECT_EQ(read.TowerPuppetsAmount[0], MergeTowerSave::MaxTowerPuppets - 27);
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_NE(repairs[0].find("TowerPuppetsAmount"), std::string::npos);

    // Through the save component: stored repaired, the original kept, and the tower opens full.
    OpenGameScene(asked);
    EXPECT_EQ(record().TowerPuppetsAmount, read.TowerPuppetsAmount);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("MergeContentv1.backup"), asked.ToJson());
    EnterTower();
    EXPECT_EQ(tower().alivePuppets.size(), static_cast<size_t>(MergeTowerSave::MaxTowerPuppets));
    EXPECT_TRUE(tower().IsFull());
}

TEST_F(MergeTowerTest, DamageAmountCountsPuppetsAboveValueZero) {
    OpenGameScene();
    EnterTower();
    MergeRoomDamagedFloor& overlay = *tower().mergeRoomDamagedFloor;
    const Vector3 on = GroundOf(0) + Vector3{0, 1, 0};
    // Only value-0 puppets: the amount is 1, far below half of any target.
    for (int i = 0; i < 6; ++i) SpawnAt(on + Vector3{-2.0f + 0.8f * i, 0, 0}, 0);
    tower().ConfigFloorBreak();
    for (const auto& part : overlay.partsToBreak) EXPECT_TRUE(part->isKinematic);
    // A value-1 puppet makes it 3, a value-2 one 7: with a target of 8 the first piece breaks
    // only then.
    ASSERT_EQ(tower().Floors[0]->targetValue, 3);
    SpawnAt(on, 1);
    tower().ConfigFloorBreak();
    EXPECT_TRUE(overlay.partsToBreak[0]->isKinematic);
    SpawnAt(on + Vector3{1, 0, 0}, 2);
    tower().ConfigFloorBreak();
    EXPECT_FALSE(overlay.partsToBreak[0]->isKinematic);
}

TEST_F(MergeTowerTest, TheCameraRigGoesToTheCurrentFloorAndDownAfterABreak) {
    OpenGameScene();
    EnterTower();
    Engine::GameObject* rig = Engine::GameObject::Find("CamRig");
    ASSERT_NE(rig, nullptr);
    Seconds(3);
    EXPECT_LT(Vector3::Distance(rig->transform()->position(), tower().currentCamPos), 0.05f);
    const int target = tower().Floors[0]->targetValue;
    const Vector3 on = GroundOf(0) + Vector3{0, 1, 0};
    MergeTowerPuppet* a = SpawnAt(on, target - 1);
    MergeTowerPuppet* b = SpawnAt(on + Vector3{1, 0, 0}, target - 1);
    tower().MergeThese(a, b, on, target);
    Seconds(3);
    EXPECT_LT(Vector3::Distance(rig->transform()->position(),
                                tower().Floors[1]->camPos->transform()->position()),
              0.05f);
}

}  // namespace
}  // namespace MergeTowerTesting
