// A long random session in the tower, and a full tower opened at once: the pool, the stored
// counts and the floors checked after every action or frame, and no puppet leaving the tower.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/mergetower/MergeTowerFloor.h"
#include "tests/game/mergetower/MergeTowerFixture.h"

namespace MergeTowerTesting {
namespace {

using Engine::Vector3;

/// Empty when the floors agree with the record's CurrentFloor.
std::string FloorFault() {
    const MergeTowerManager& t = *MergeTowerManager::I;
    const MergeTowerSave& r = SaveLoad::I->mergeTowerSave;
    if (r.CurrentFloor < 0 || r.CurrentFloor >= static_cast<int>(t.Floors.size()))
        return "CurrentFloor " + std::to_string(r.CurrentFloor);
    if (t.currentFloor.Get() != t.Floors[static_cast<size_t>(r.CurrentFloor)].Get())
        return "currentFloor is not Floors[CurrentFloor]";
    for (int k = 0; k < static_cast<int>(t.Floors.size()); ++k) {
        const bool open = t.Floors[static_cast<size_t>(k)]->ground->activeSelf();
        if (open != (k >= r.CurrentFloor)) return "floor " + std::to_string(k) + "'s ground";
        if (t.particles[static_cast<size_t>(k)]->activeSelf() != (k == r.CurrentFloor))
            return "effect " + std::to_string(k);
        if (k >= 1 && k <= r.CurrentFloor && !r.canOwnThisTool[static_cast<size_t>(k)])
            return "balloon skin " + std::to_string(k) + " not unlocked";
    }
    return {};
}

/// Empty when every body of every living puppet is inside the tower.
std::string Escaped() {
    const auto& floors = MergeTowerManager::I->Floors;
    const Vector3 top = floors.front()->ground->transform()->position();
    const Vector3 bottom = floors.back()->ground->transform()->position();
    const auto* groundBox = floors.front()->ground->GetComponent<Engine::BoxCollider>();
    if (!groundBox) return "no ground box";
    const float halfWidth = groundBox->size.x * 0.5f + 0.05f;
    const float halfDepth = groundBox->size.z * 0.5f;
    for (const auto& p : MergeTowerManager::I->alivePuppets)
        for (const auto& body : p->rb) {
            const Vector3 at = body->transform()->position();
            if (std::fabs(at.x - top.x) >= halfWidth) return p->name() + " left sideways";
            if (std::fabs(at.z - top.z) >= halfDepth) return p->name() + " left the slot";
            if (at.y <= bottom.y - 0.5f) return p->name() + " fell out";
            if (at.y >= top.y + 14.0f) return p->name() + " flew out";
        }
    return {};
}

TEST_F(MergeTowerTest, AFullTowerOpenedAtOnceSortsItselfOutInside) {
    // Every stored puppet comes back in the same frame, the top rows sharing their height.
    MergeTowerSave stored;
    for (size_t v = 0; v < 13; ++v) stored.TowerPuppetsAmount[v] = 3;
    stored.TowerPuppetsAmount[13] = 1;
    OpenGameScene(stored);
    EnterTower();
    ASSERT_EQ(tower().alivePuppets.size(), 40u);
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        ASSERT_EQ(Escaped(), "") << "frame " << frame;
        ASSERT_EQ(PoolFault(), "");
        ASSERT_EQ(record().TowerPuppetsAmount, LivingCounts());
    }
    EXPECT_EQ(FloorFault(), "");
    EXPECT_EQ(Worth(LivingCounts()), Worth(stored.TowerPuppetsAmount)) << "puppets were lost";
}

TEST_F(MergeTowerTest, AThousandRandomSendsAndMergesKeepTheTowerWhole) {
    OpenGameScene();
    EnterTower();

    Engine::Rng rng(23);
    int sends = 0, merges = 0;
    for (int action = 0; action < 1000; ++action) {
        SCOPED_TRACE(action);
        // Half the time a merge of two equal living puppets, when there are any.
        bool merged = false;
        if (rng.Range(0, 2) == 0) {
            const auto counts = LivingCounts();
            for (int v = MergeTowerPuppet::ValueCount - 2; v >= 0 && !merged; --v) {
                if (counts[static_cast<size_t>(v)] < 2) continue;
                const auto pair = Living(v);
                tower().MergeThese(pair[0], pair[1],
                                   (pair[0]->Position() + pair[1]->Position()) * 0.5f, v + 1);
                merged = true;
                ++merges;
            }
        }
        if (!merged && !tower().IsFull()) {
            tower().SpawnAPuppet(tower().currentSpawnPos, 0, true, true);
            ++sends;
        }
        if (action % 4 == 3) Frames(1);
        // Now and then the player leaves and comes back: the same puppets return.
        if (action % 125 == 124) {
            tower().CloseMergeTower();
            GameManager::I->ChangeGameState(GamePhase::Menu);
            const auto kept = record().TowerPuppetsAmount;
            EnterTower();
            ASSERT_EQ(LivingCounts(), kept);
        }

        ASSERT_EQ(PoolFault(), "");
        ASSERT_EQ(record().TowerPuppetsAmount, LivingCounts());
        const auto stored = nlohmann::json::parse(Stored());
        ASSERT_EQ(stored["TowerPuppetsAmount"].get<std::vector<int>>(),
                  std::vector<int>(record().TowerPuppetsAmount.begin(),
                                   record().TowerPuppetsAmount.end()));
        ASSERT_EQ(stored["CurrentFloor"].get<int>(), record().CurrentFloor);
        ASSERT_EQ(FloorFault(), "");
        ASSERT_EQ(Escaped(), "");
    }
    EXPECT_GT(sends, 200);
    EXPECT_GT(merges, 150);
    EXPECT_GE(record().CurrentFloor, 2) << "floors broke along the way";
}

}  // namespace
}  // namespace MergeTowerTesting
