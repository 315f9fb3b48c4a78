// Gems: the pickup, its credit to the balance, and what a restart does with it.
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/PlayerProgress.h"
#include "game/level/GemManager.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTesting {
namespace {

using Engine::Trace;

/// The balance as the preferences store holds it.
int StoredGem() {
    std::vector<std::string> repairs;
    return PlayerProgress::FromJson(Engine::PlayerPrefs::GetString("PlayerSaveV10"), repairs).gem;
}

/// Whether some save record of the capture committed the progress record.
bool SavedProgress() {
    for (const auto& r : Trace::Of("save"))
        for (const auto& key : r["keys"])
            if (key == "PlayerSaveV10") return true;
    return false;
}

class GemTest : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        GameObject* go = Object("Gem", {0, 0, 0});
        go->SetActive(false);
        Ball(go, 0.3f, true);
        gem = go->AddComponent<GemManager>();
        gem->mesh = Object("Mesh", {0, 0, 0}, go->transform());
        auto* sparkle = Object("Sparkle", {0, 0, 0}, go->transform())->AddComponent<Engine::ParticleSystem>();
        sparkle->playOnAwake = false;
        gem->explodeParticle = sparkle;
        go->SetActive(true);
    }
    static GameObject* Probe(const std::string& tag) {
        GameObject* go = Crate("Probe", {5, 0, 0});
        go->tag = tag;
        return go;
    }
    GemManager* gem = nullptr;
};

TEST_F(GemTest, APickupCreditsFortyOrFiveInABonusLevelOnceAndSavesIt) {
    struct Case {
        bool bonus;
        int amount;
        const char* haptic;
    };
    for (const Case c : {Case{false, 40, "success"}, Case{true, 5, "light"}}) {
        SCOPED_TRACE(c.bonus ? "bonus level" : "regular level");
        gem->ResetGem();
        gm().isBonusLevel = c.bonus;
        gm().GoldCollectedThisLevel = 7;
        CurrencyManager::SetGem(100);
        GameObject* player = Probe("Player");
        Steps(1);
        Trace::StartCapture();
        player->transform()->SetPosition({0, 0, 0});
        Steps(1);
        EXPECT_FALSE(gem->isAlive);
        EXPECT_FALSE(gem->mesh->activeSelf());
        EXPECT_TRUE(gem->explodeParticle->isPlaying());
        EXPECT_EQ(CurrencyManager::gem(), 100 + c.amount);
        EXPECT_EQ(gm().GoldCollectedThisLevel, 7 + c.amount);
        ASSERT_EQ(Trace::Of("haptic").size(), 1u);
        EXPECT_EQ(Trace::Of("haptic")[0]["impulse"], c.haptic);
        ASSERT_EQ(Trace::Of("save").size(), 1u);
        EXPECT_EQ(StoredGem(), 100 + c.amount);
        // Out and in again: a picked gem gives nothing more.
        player->transform()->SetPosition({5, 0, 0});
        Steps(2);
        player->transform()->SetPosition({0, 0, 0});
        Steps(2);
        EXPECT_EQ(CurrencyManager::gem(), 100 + c.amount);
        EXPECT_EQ(gm().GoldCollectedThisLevel, 7 + c.amount);
        Engine::Object::DestroyImmediate(player);
    }
    gem->ResetGem();
    EXPECT_TRUE(gem->isAlive);
    EXPECT_TRUE(gem->mesh->activeSelf());
}

TEST_F(GemTest, OnlyTheCharacterPicksAGemUp) {
    GameObject* crate = Probe("Untagged");
    crate->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_TRUE(gem->isAlive);
    EXPECT_EQ(CurrencyManager::gem(), 0);
}

// On the game scene: the first level's gem, picked up and then given up by a restart.
class GemRestartTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        std::string error;
        ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
        Frames(1);
        ASSERT_NE(GameManager::I, nullptr);
    }
    static GameManager& gm() { return *GameManager::I; }
    /// Starts the level and walks a body tagged "Player" into its first gem.
    static void PickTheGem() {
        gm().StartLevel();
        Frames(1);
        ASSERT_FALSE(gm().currentLevel->gems.empty());
        GemManager* gem = gm().currentLevel->gems[0];
        GameObject* probe = GameObject::Create("Probe");
        probe->tag = "Player";
        Engine::RigidbodyDesc d;
        d.isKinematic = true;
        probe->AddComponent<Engine::Rigidbody>(d);
        probe->AddComponent<Engine::SphereCollider>()->radius = 0.2f;
        probe->transform()->SetPosition(gem->transform()->position());
        Frames(2);
        Engine::Object::DestroyImmediate(probe);
        ASSERT_FALSE(gem->isAlive);
    }
};

TEST_F(GemRestartTest, ARestartTakesThePickedGemsBackFromTheBalanceAndTheStore) {
    CurrencyManager::SetGem(10);
    PickTheGem();
    EXPECT_EQ(CurrencyManager::gem(), 50);
    EXPECT_EQ(StoredGem(), 50);
    EXPECT_EQ(gm().GoldCollectedThisLevel, 40);
    Trace::StartCapture();
    gm().OnClickRestart();
    EXPECT_EQ(CurrencyManager::gem(), 10);
    EXPECT_EQ(StoredGem(), 10);
    EXPECT_EQ(gm().GoldCollectedThisLevel, 0);
    EXPECT_TRUE(SavedProgress());
    // The fresh instance has its gem again, to be picked up once more.
    ASSERT_FALSE(gm().currentLevel->gems.empty());
    EXPECT_TRUE(gm().currentLevel->gems[0]->isAlive);
    EXPECT_TRUE(gm().currentLevel->gems[0]->mesh->activeSelf());
    Engine::World::Reset();  // the process ends; the store keeps what was committed
    EXPECT_EQ(StoredGem(), 10);
}

TEST_F(GemRestartTest, ARestartAfterTheGemsWereSpentTakesNothing) {
    CurrencyManager::SetGem(0);
    PickTheGem();
    ASSERT_TRUE(CurrencyManager::SpendGem(25));  // a skin bought in between, say
    EXPECT_EQ(StoredGem(), 15);
    gm().OnClickRestart();
    EXPECT_EQ(CurrencyManager::gem(), 15);
    EXPECT_EQ(StoredGem(), 15);
    EXPECT_EQ(gm().GoldCollectedThisLevel, 0);
}

}  // namespace
}  // namespace LevelTesting
