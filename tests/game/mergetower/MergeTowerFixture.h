#pragma once
// The game scene from its content with the merge tower in it, the merge-tower record chosen by
// the test, and helpers to read the tower's state.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/MergeTowerSave.h"
#include "game/flow/SaveLoad.h"
#include "game/mergetower/MergeTowerManager.h"
#include "game/mergetower/MergeTowerPuppet.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace MergeTowerTesting {

class MergeTowerTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Stores `record` as the player's merge-tower record, loads the game scene and runs its
    /// first frame.
    void OpenGameScene(const MergeTowerSave& record = {});
    /// Switches to the MergeTower phase (the tower opens at once; no frame runs).
    static void EnterTower();

    static MergeTowerManager& tower() { return *MergeTowerManager::I; }
    static MergeTowerSave& record() { return SaveLoad::I->mergeTowerSave; }
    /// The stored merge-tower text as the preferences store holds it now.
    static std::string Stored();
    /// Living puppets per value.
    static std::array<int, MergeTowerSave::TowerValueCount> LivingCounts();
    /// The living puppets of `value`, in spawn order.
    static std::vector<MergeTowerPuppet*> Living(int value);
    /// Empty when every puppet the tower knows is pooled or living and never both nor twice.
    static std::string PoolFault();
    /// Spawns a puppet of `value` at world `position` as a merge would (saved, no offset).
    static MergeTowerPuppet* SpawnAt(Engine::Vector3 position, int value);
    /// The sum of 2^v over the puppets `counts` holds: merges keep it.
    static int64_t Worth(const std::array<int, MergeTowerSave::TowerValueCount>& counts);
    /// Number of controller sounds played since the capture started.
    static int ImpactSounds();

    std::unique_ptr<Services::LocalServices> local;
};

}  // namespace MergeTowerTesting
