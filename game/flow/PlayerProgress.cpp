#include "game/flow/PlayerProgress.h"

#include <nlohmann/json.hpp>

#include "game/flow/RecordReader.h"

std::string PlayerProgress::ToJson() const {
    nlohmann::ordered_json j;
    j["currentLevel"] = currentLevel;
    j["gem"] = gem;
    j["isOwnedThisStoreItem"] = isOwnedThisStoreItem;
    j["canOwnThisStoreItem"] = canOwnThisStoreItem;
    j["currentSkinProgression"] = currentSkinProgression;
    j["skinToUnlockViaLevelEndProgression"] = skinToUnlockViaLevelEndProgression;
    j["itemInUse"] = itemInUse;
    j["wasLastLevelBonus"] = wasLastLevelBonus;
    j["isNoAdsActive"] = isNoAdsActive;
    return j.dump();
}

PlayerProgress PlayerProgress::FromJson(const std::string& text, std::vector<std::string>& repairs) {
    PlayerProgress p;
    RecordReader r(text);
    r.Int("currentLevel", p.currentLevel);
    r.Int("gem", p.gem);
    r.Bools("isOwnedThisStoreItem", p.isOwnedThisStoreItem);
    r.Bools("canOwnThisStoreItem", p.canOwnThisStoreItem);
    r.Int("currentSkinProgression", p.currentSkinProgression);
    r.Int("skinToUnlockViaLevelEndProgression", p.skinToUnlockViaLevelEndProgression);
    r.Int("itemInUse", p.itemInUse);
    r.Bool("wasLastLevelBonus", p.wasLastLevelBonus);
    r.Bool("isNoAdsActive", p.isNoAdsActive);
    r.NoteUnknownMembers();
    // The worn skin picks the character models by index: one outside the store would leave the
    // game without a character.
    if (p.itemInUse < 0 || p.itemInUse >= static_cast<int>(StoreItemCount)) {
        r.Note("itemInUse " + std::to_string(p.itemInUse) + " is not a skin");
        p.itemInUse = 0;
    }
    repairs = r.repairs();
    return p;
}
