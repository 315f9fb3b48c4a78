/*
 * Drives the real game scene for the merge-tower tests and reads the tower back through its
 * singletons. A test first calls OpenGameScene, which puts the record into the preferences and
 * loads the scene, and then EnterTower; the other helpers need the managers that load creates. The
 * counting and checking helpers walk the tower's own lists at each call, so they show its state at
 * that moment.
 */
#include "tests/game/mergetower/MergeTowerFixture.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/GameManager.h"

namespace MergeTowerTesting {

void MergeTowerTest::SetUp() {
    TestWorld::SetUp();
    Services::ServicesConfig config;
    config.noAds = true;
    local = std::make_unique<Services::LocalServices>(config, "");
}

void MergeTowerTest::TearDown() {
    // The world goes down before the services, so they outlive its teardown. The time scale is
    // static and would otherwise carry over into the next test.
    TestWorld::TearDown();
    local.reset();
    Engine::Time::timeScale = 1;
}

void MergeTowerTest::OpenGameScene(const MergeTowerSave& stored) {
    // Must precede the load, so that the scene starts from this record.
    Engine::PlayerPrefs::SetString("MergeContentv1", stored.ToJson());
    std::string error;
    // A failing ASSERT returns from this function only; the calling test runs on.
    ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
    Frames(1);
    ASSERT_NE(MergeTowerManager::I, nullptr);
    ASSERT_NE(SaveLoad::I, nullptr);
}

void MergeTowerTest::EnterTower() {
    GameManager::I->OpenMergeTower();
}

std::string MergeTowerTest::Stored() {
    return Engine::PlayerPrefs::GetString("MergeContentv1");
}

std::array<int, MergeTowerSave::TowerValueCount> MergeTowerTest::LivingCounts() {
    std::array<int, MergeTowerSave::TowerValueCount> counts{};
    // The value is used directly as an index, so it must lie in 0 to TowerValueCount - 1.
    for (const auto& p : tower().alivePuppets) ++counts[static_cast<size_t>(p->puppetValue)];
    return counts;
}

// The pointers are borrowed from the tower. After a merge the same object may be pooled or reused
// with another value.
std::vector<MergeTowerPuppet*> MergeTowerTest::Living(int value) {
    std::vector<MergeTowerPuppet*> out;
    for (const auto& p : tower().alivePuppets)
        if (p && p->puppetValue == value) out.push_back(p.Get());
    return out;
}

// Returns the first fault found. The queue is walked first because the second pass looks up each
// living puppet in the finished pooled set.
std::string MergeTowerTest::PoolFault() {
    std::set<const MergeTowerPuppet*> pooled, living;
    for (const auto& p : tower().MergePuppetQueue) {
        if (!p) return "a pooled puppet is gone";
        if (!pooled.insert(p.Get()).second) return p->name() + " is pooled twice";
        if (p->gameObject()->activeSelf()) return p->name() + " is pooled but active";
        if (p->isAlive || p->CanMerge) return p->name() + " is pooled but alive";
    }
    for (const auto& p : tower().alivePuppets) {
        if (!p) return "a living puppet is gone";
        if (!living.insert(p.Get()).second) return p->name() + " is living twice";
        if (pooled.count(p.Get())) return p->name() + " is both pooled and living";
        if (!p->gameObject()->activeSelf() || !p->isAlive) return p->name() + " is living but off";
    }
    return {};
}

int64_t MergeTowerTest::Worth(const std::array<int, MergeTowerSave::TowerValueCount>& counts) {
    int64_t sum = 0;
    // Widened before the shift to keep large sums in range. Counts {3, 1} give 3 + 2 = 5; merging
    // two of value 0 leaves {1, 2}, again 1 + 4 = 5.
    for (size_t v = 0; v < counts.size(); ++v) sum += int64_t{counts[v]} << v;
    return sum;
}

MergeTowerPuppet* MergeTowerTest::SpawnAt(Engine::Vector3 position, int value) {
    tower().SpawnAPuppet(position, value, true, false);
    // Relies on the spawn adding its puppet at the end of the list.
    return tower().alivePuppets.back().Get();
}

int MergeTowerTest::ImpactSounds() {
    int n = 0;
    for (const auto& r : Engine::Trace::Of("sound"))
        if (r.contains("controller")) {
            const int index = r["controller"];
            n += index >= 3 && index <= 5;
        }
    return n;
}

}  // namespace MergeTowerTesting
