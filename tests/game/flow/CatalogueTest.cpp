// The level catalogue of the game scene resolves, and the checker finds what would break play.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/flow/LevelCatalogue.h"
#include "tests/support/GameFlowFixture.h"

namespace GameFlowTesting {
namespace {

// Ends each line with a newline and gives an empty string for an empty list, so comparing the
// result with "" means that nothing was reported, and a failed comparison prints each finding on
// its own line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST_F(GameFlow, GameSceneCatalogueIsSound) {
    OpenGameScene();
    EXPECT_EQ(Joined(LevelCatalogue::Check(gm())), "");
    // These are lower bounds rather than exact sizes, so adding levels does not break the test.
    EXPECT_GE(gm().newLevelNumbers.size(), 3u);
    EXPECT_GE(gm().newBonusLevelNumbers.size(), 2u);
    EXPECT_GE(gm().bonusLevelNumbers.size(), 1u);
}

TEST_F(GameFlow, CatalogueFaultsAreFound) {
    struct Case {
        const char* what;
        void (*spoil)(GameManager&);
        const char* mentions;
    };
    const Case cases[] = {
        {"a name without a template", [](GameManager& g) { g.newLevelNumbers.push_back("L99"); },
         "\"L99\": no template Levels/L99"},
        {"an empty bonus catalogue", [](GameManager& g) { g.newBonusLevelNumbers.clear(); },
         "GameManager.newBonusLevelNumbers is empty"},
        {"bonus testing without its list",
         [](GameManager& g) {
             g.isTestingBonusLevels = true;
             g.bonusLevelNumbers.clear();
         },
         "GameManager.bonusLevelNumbers is empty"},
        {"second characters missing", [](GameManager& g) { g.player1s.pop_back(); },
         "player1s has 19 models for 20"},
    };
    OpenGameScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a manager of its own, filled from the scene's lists, so the damage
        // neither reaches the scene's manager nor carries over into the next case.
        GameManager& g = *Engine::GameObject::Create("Spoiled")->AddComponent<GameManager>();
        const GameManager& sound = gm();
        g.newLevelNumbers = sound.newLevelNumbers;
        g.newBonusLevelNumbers = sound.newBonusLevelNumbers;
        g.bonusLevelNumbers = sound.bonusLevelNumbers;
        g.player0s = sound.player0s;
        g.player1s = sound.player1s;
        g.newBonusChar = sound.newBonusChar;
        c.spoil(g);
        const std::string all = Joined(LevelCatalogue::Check(g));
        // A substring is enough: the checker may report other findings beside the expected one,
        // and the whole report is printed when the expected text is absent.
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace GameFlowTesting
