/*
 * Serves a request to open one named level by finding its place in the game scene's catalogue and
 * setting the counter and flags that lead there. Request stores a checked path, Apply consumes it
 * once and remembers the real progress, LevelStarted fires the callback once, and
 * KeepStoredProgress puts the real values back into a record about to be saved. The state is
 * static, so it is shared by the whole run until Clear.
 */
#include "game/flow/LevelChoice.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/PlayerProgress.h"

namespace {
constexpr const char* RegularFolder = "Levels/";
constexpr const char* BonusFolder = "NewBonuses/";
constexpr const char* TestingFolder = "BonusLevels/";

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start of the string.
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

bool LevelChoice::Request(const std::string& path, std::string& error) {
    const bool regular = StartsWith(path, RegularFolder);
    const bool bonus = StartsWith(path, BonusFolder);
    const bool testing = StartsWith(path, TestingFolder);
    // The prefix length marks where the level's name begins, 7 for "Levels/".
    const size_t folder = regular   ? std::string(RegularFolder).size()
                          : bonus   ? std::string(BonusFolder).size()
                          : testing ? std::string(TestingFolder).size()
                                    : 0;
    // "Levels/" alone has no name, and "Levels/a/b" has a second slash; both are refused.
    if ((!regular && !bonus && !testing) || path.size() == folder ||
        path.find('/', folder) != std::string::npos) {
        error = "--level " + path + ": expected Levels/NAME, NewBonuses/NAME or BonusLevels/NAME";
        return false;
    }
    // Reached only by a valid path, so a refused request leaves the earlier one in place.
    Clear();
    path_ = path;
    return true;
}

void LevelChoice::Clear() {
    path_.clear();
    fault_.clear();
    applied_ = false;
    started_ = false;
}

bool LevelChoice::Apply(GameManager& manager, PlayerProgress& progress) {
    if (!IsRequested() || applied_) return false;
    // Set before the lookup, so a name the catalogue lacks is reported once and not tried again.
    applied_ = true;
    const bool bonus = StartsWith(path_, BonusFolder);
    const bool testing = StartsWith(path_, TestingFolder);
    const std::string name = path_.substr(path_.find('/') + 1);
    const auto& list = bonus     ? manager.newBonusLevelNumbers
                       : testing ? manager.bonusLevelNumbers
                                 : manager.newLevelNumbers;
    const auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) {
        fault_ = "--level " + path_ + ": the game scene's catalogue (" +
                 (bonus     ? "newBonusLevelNumbers"
                  : testing ? "bonusLevelNumbers"
                            : "newLevelNumbers") +
                 ") has no level " + name;
        Engine::Log::Error(fault_);
        return false;
    }
    // The real progress must be copied before any branch below overwrites it.
    storedCounter_ = progress.currentLevel;
    storedWasLastLevelBonus_ = progress.wasLastLevelBonus;
    const int index = static_cast<int>(it - list.begin());
    const bool rvBonus =
        GlobalGameManager::I && GlobalGameManager::I->currentV11AB == V11AB::V11BonusLevelsWithRV;
    if (testing) {
        // The bonus-testing switch, for this run only (it is the scene's, never saved): the
        // counter picks the template.
        manager.isTestingBonusLevels = true;
        progress.currentLevel = index;
        manager.isRvWatchedForBonus = false;
    } else if (bonus) {
        // The bonus played before the level at counter 5k is template (k mod count); counter 0
        // never has one, so the first template is reached at the end of the first round.
        const int count = static_cast<int>(list.size());
        // With 4 templates, index 2 gives counter 10, and 10 / 5 = 2 leads back to it. Index 0
        // gives 20, where 4 mod 4 = 0.
        progress.currentLevel = 5 * (index == 0 ? count : index);
        progress.wasLastLevelBonus = false;
        manager.isRvWatchedForBonus = rvBonus;
    } else {
        // A regular level at a multiple of 5 is reached after its bonus level was played.
        progress.currentLevel = index;
        // Index 10 sets the flag, index 7 does not, and index 0 is left out because no bonus
        // precedes it.
        progress.wasLastLevelBonus = index != 0 && index % 5 == 0;
        manager.isRvWatchedForBonus = false;
    }
    return true;
}

void LevelChoice::LevelStarted() {
    if (!IsRequested() || started_) return;
    // Marked before the callback runs, so a call made from inside it cannot fire it again.
    started_ = true;
    if (onLevelStarted) onLevelStarted();
}

void LevelChoice::KeepStoredProgress(PlayerProgress& toStore) {
    // After a fault, or before Apply, nothing was stored; writing the defaults would reset the
    // player's counter to 0.
    if (!IsRequested() || !applied_ || !fault_.empty()) return;
    toStore.currentLevel = storedCounter_;
    toStore.wasLastLevelBonus = storedWasLastLevelBonus_;
}
