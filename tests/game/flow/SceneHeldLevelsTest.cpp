// Levels held in the scene instead of loaded by resource path: only activated, deactivated and
// reset, never made or destroyed.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/SaveLoad.h"
#include "tests/support/TestWorld.h"

namespace {

class SceneHeldLevels : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        save = Engine::GameObject::Create("SaveLoad")->AddComponent<SaveLoad>();
        gm = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->doNotUseResources = true;
        for (const char* name : {"R0", "R1", "R2"}) gm->levels.push_back(MakeLevel(name));
        for (const char* name : {"B0", "B1"}) gm->bonusLevels.push_back(MakeLevel(name));
    }
    static LevelData* MakeLevel(const char* name) {
        return Engine::GameObject::Create(name)->AddComponent<LevelData>();
    }
    /// Names of the active level objects, regular ones first.
    std::string Active() const {
        std::string out;
        for (const auto* list : {&gm->levels, &gm->bonusLevels})
            for (const auto& level : *list)
                if (level->gameObject()->activeSelf()) out += level->name() + " ";
        return out;
    }
    SaveLoad* save = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(SceneHeldLevels, CounterPicksOneLevelAndHidesTheOtherList) {
    struct Case {
        int counter;
        bool bonus;
        std::string active;
    };
    // A bonus level leaves the other bonus levels as they are: (10 div 5) mod 2 is B0, B1 stays.
    const Case cases[] = {{0, false, "R0 "},
                          {1, false, "R1 "},
                          {5, true, "B1 "},
                          {10, true, "B0 B1 "},
                          {2, false, "R2 "}};
    Frames(1);  // the manager starts and opens the level of counter 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        save->playerProgress.currentLevel = c.counter;
        gm->isBonusLevel = c.bonus;
        gm->OpenLevel();
        EXPECT_EQ(Active(), c.active);
        EXPECT_TRUE(gm->currentLevel->gameObject()->activeSelf());
    }
    EXPECT_EQ(Engine::World::SceneObjects().size(), 7u);  // nothing made or destroyed
}

TEST_F(SceneHeldLevels, ReplayPastTheListIsKeptAndAnEmptyBonusListChangesNothing) {
    Frames(1);
    save->playerProgress.currentLevel = 3;
    gm->OpenLevel();
    ASSERT_TRUE(gm->isThereRandomLevel);
    const LevelData* chosen = gm->currentLevel;
    for (int i = 0; i < 5; ++i) {
        gm->OpenLevel();
        EXPECT_EQ(gm->currentLevel.Get(), chosen);
    }
    gm->bonusLevels.clear();
    gm->isBonusLevel = true;
    gm->OpenLevel();
    EXPECT_EQ(gm->currentLevel.Get(), chosen);
    EXPECT_EQ(Active(), "");  // the regular levels are hidden all the same
}

}  // namespace
