/*
 * Reads and changes the gem balance inside SaveLoad's progress record and holds no state of its
 * own. Spending and gaining save the record and hand the signed change to the counter animation,
 * while SetGem does neither.
 */
#include "game/flow/CurrencyManager.h"

#include "engine/core/Log.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/UiManager.h"

int CurrencyManager::gem() {
    return SaveLoad::I ? SaveLoad::I->playerProgress.gem : 0;
}

void CurrencyManager::SetGem(int value) {
    if (SaveLoad::I) SaveLoad::I->playerProgress.gem = value;
}

bool CurrencyManager::SpendGem(int amount) {
    if (!SaveLoad::I) {
        Engine::Log::Error("CurrencyManager.SpendGem: no save records are loaded");
        return false;
    }
    int& balance = SaveLoad::I->playerProgress.gem;
    // A balance of 10 covers a spend of 10 and drops to 0; a spend of 11 changes nothing.
    if (balance < amount) return false;
    balance -= amount;
    SaveLoad::I->SaveToJson();
    if (UiManager::I) UiManager::I->StartGemAnim(-amount);
    return true;
}

void CurrencyManager::GainGem(int amount) {
    if (!SaveLoad::I) {
        Engine::Log::Error("CurrencyManager.GainGem: no save records are loaded");
        return;
    }
    SaveLoad::I->playerProgress.gem += amount;
    if (UiManager::I) UiManager::I->StartGemAnim(amount);
    SaveLoad::I->SaveToJson();
}
