/*
 * Walks the lists a game manager plays from and gathers every problem as text instead of stopping
 * at the first. Check picks the lists that apply, CheckList loads the template behind each name,
 * and CheckLevel inspects the LevelData on its root. All three append to the same vector, so the
 * result follows the order of the checks. The character models are examined last, whichever source
 * the levels come from.
 */
#include "game/flow/LevelCatalogue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/Resources.h"
#include "game/balloons/LevelEndHole.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/EnviromentManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/PlayerProgress.h"
#include "game/level/GemManager.h"

namespace LevelCatalogue {
namespace {

// Looks only at references and the environment number; the level is read, not changed. Each line
// starts with the template's path.
void CheckLevel(const std::string& path, const LevelData& level, std::vector<std::string>& faults) {
    auto fault = [&](const std::string& what) { faults.push_back(path + ": " + what); };
    if (!level.hole) fault("LevelData has no hole");
    if (!level.player0StartPos) fault("LevelData has no player0StartPos");
    // A one-character level may leave this start point empty.
    if (level.isTwoPlayer && !level.player1StartPos)
        fault("a two-character level without player1StartPos");
    for (size_t i = 0; i < level.obstacles.size(); ++i)
        if (!level.obstacles[i]) fault("obstacles[" + std::to_string(i) + "] is empty");
    for (size_t i = 0; i < level.resettableObjects.size(); ++i)
        if (!level.resettableObjects[i])
            fault("resettableObjects[" + std::to_string(i) + "] is empty");
    for (size_t i = 0; i < level.gems.size(); ++i)
        if (!level.gems[i]) fault("gems[" + std::to_string(i) + "] is empty");
    // A negative value would become a huge index here and so fail the same upper-bound test.
    const auto env = static_cast<size_t>(level.currentEnvType);
    // The environment can be judged only against a dresser that is present; without one this test
    // is skipped. The number indexes both lists, so it must lie within the shorter: with 4
    // environments and 3 skies, 3 is a fault.
    if (const EnviromentManager* dresser = EnviromentManager::I) {
        if (env >= dresser->enviroments.size() || env >= dresser->skyBoxes.size())
            fault("environment " + std::to_string(env) + " has no environment object or sky");
    }
}

void CheckList(const std::vector<std::string>& names, const char* list, const std::string& folder,
               std::vector<std::string>& faults) {
    // An empty list gets one line of its own, since the loop below would pass it silently.
    if (names.empty()) {
        faults.push_back(std::string("GameManager.") + list + " is empty");
        return;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string path = folder + names[i];
        // The index is part of the text, so two entries with the same name can be told apart.
        const std::string where =
            std::string("GameManager.") + list + "[" + std::to_string(i) + "] \"" + names[i] + "\"";
        std::string error;
        Engine::GameObject* t = Engine::Resources::Load(path, error);
        if (!t) {
            faults.push_back(where + ": no template " + path + " (" + error + ")");
            // A bad entry is skipped, not final, so one run reports the whole list.
            continue;
        }
        const LevelData* level = t->GetComponent<LevelData>();
        if (!level) {
            faults.push_back(where + ": template " + path + " has no LevelData on its root");
            continue;
        }
        CheckLevel(path, *level, faults);
    }
}

}  // namespace

std::vector<std::string> Check(const GameManager& manager) {
    std::vector<std::string> faults;
    if (!manager.doNotUseResources) {
        CheckList(manager.newLevelNumbers, "newLevelNumbers", "Levels/", faults);
        CheckList(manager.newBonusLevelNumbers, "newBonusLevelNumbers", "NewBonuses/", faults);
        // This list may stay empty unless the testing switch needs it, but names it does hold are
        // checked either way.
        if (manager.isTestingBonusLevels || !manager.bonusLevelNumbers.empty())
            CheckList(manager.bonusLevelNumbers, "bonusLevelNumbers", "BonusLevels/", faults);
    } else if (manager.levels.empty()) {
        faults.push_back("GameManager.levels is empty");
    }
    if (manager.player0s.empty()) faults.push_back("GameManager.player0s is empty");
    // Both lists are indexed by skin, so player1s must reach at least as far as player0s; extra
    // entries in it are accepted.
    if (manager.player1s.size() < manager.player0s.size())
        faults.push_back("GameManager.player1s has " + std::to_string(manager.player1s.size()) +
                         " models for " + std::to_string(manager.player0s.size()) + " in player0s");
    if (manager.player0s.size() < PlayerProgress::StoreItemCount)
        faults.push_back("GameManager.player0s has " + std::to_string(manager.player0s.size()) +
                         " models for " + std::to_string(PlayerProgress::StoreItemCount) +
                         " character skins");
    // The bound on i guards the read of player1s when it is the shorter list; its missing tail is
    // already covered by the size fault above.
    for (size_t i = 0; i < manager.player0s.size(); ++i)
        if (!manager.player0s[i] || (i < manager.player1s.size() && !manager.player1s[i]))
            faults.push_back("GameManager: the models of skin " + std::to_string(i) +
                             " are missing");
    if (!manager.newBonusChar) faults.push_back("GameManager.newBonusChar is empty");
    return faults;
}

}  // namespace LevelCatalogue
