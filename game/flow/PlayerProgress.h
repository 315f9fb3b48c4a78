#pragma once
// The player's progress record: level counter, gems, character skins, the level-end skin bar and
// the bonus and no-ads flags. Stored as compact JSON whose members follow the field order.
#include <array>
#include <string>
#include <vector>

struct PlayerProgress {
    static constexpr size_t StoreItemCount = 20;

    int currentLevel = 0;  ///< regular levels won or skipped; screens show it plus 1
    int gem = 0;           ///< the gem balance; changed through CurrencyManager
    std::array<bool, StoreItemCount> isOwnedThisStoreItem{true};
    std::array<bool, StoreItemCount> canOwnThisStoreItem{
        true,  false, false, false, false, false, false, false, false, false,
        false, false, true,  true,  true,  true,  true,  true,  false, false};
    int currentSkinProgression = 0;
    int skinToUnlockViaLevelEndProgression = 1;
    int itemInUse = 0;  ///< character skin worn; selects the character models
    bool wasLastLevelBonus = false;
    bool isNoAdsActive = false;

    template <class V>
    void Members(V&& v) {
        v("currentLevel", currentLevel);
        v("gem", gem);
        v("isOwnedThisStoreItem", isOwnedThisStoreItem);
        v("canOwnThisStoreItem", canOwnThisStoreItem);
        v("currentSkinProgression", currentSkinProgression);
        v("skinToUnlockViaLevelEndProgression", skinToUnlockViaLevelEndProgression);
        v("itemInUse", itemInUse);
        v("wasLastLevelBonus", wasLastLevelBonus);
        v("isNoAdsActive", isNoAdsActive);
    }

    /// The stored text: compact JSON, members in field order.
    std::string ToJson() const;
    /// The same text into `out`, whose storage is reused.
    void WriteJson(std::string& out) const;
    /// Reads a stored text. Members that read well are kept, the rest keep their defaults and
    /// arrays are padded or cut to their lengths; `repairs` lists what was wrong (empty when the
    /// text was read as it is).
    static PlayerProgress FromJson(const std::string& text, std::vector<std::string>& repairs);

    bool operator==(const PlayerProgress&) const = default;
};
