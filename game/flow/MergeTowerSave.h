#pragma once
// The merge-tower record: tower state, balloon skins and the sound and haptics switches. Stored
// as compact JSON whose members follow the field order.
#include <array>
#include <string>
#include <vector>

struct MergeTowerSave {
    static constexpr size_t TowerValueCount = 15;
    static constexpr size_t ToolCount = 9;
    static constexpr int MaxFloor = 8;  ///< the tower's floors are 0 to 8
    /// Most puppets the tower's floor holds at once; a record asking for more is cut down.
    static constexpr int MaxTowerPuppets = 40;

    int CurrentFloor = 0;
    int PuppetAmount = 0;  ///< puppets won in levels and not yet sent into the tower
    std::array<int, TowerValueCount> TowerPuppetsAmount{};
    int toolInUse = 0;
    std::array<bool, ToolCount> canUseThisTool{true};
    std::array<bool, ToolCount> canOwnThisTool{true};
    bool isSoundOn = false;
    bool isHapticOn = false;

    template <class V>
    void Members(V&& v) {
        v("CurrentFloor", CurrentFloor);
        v("PuppetAmount", PuppetAmount);
        v("TowerPuppetsAmount", TowerPuppetsAmount);
        v("toolInUse", toolInUse);
        v("canUseThisTool", canUseThisTool);
        v("canOwnThisTool", canOwnThisTool);
        v("isSoundOn", isSoundOn);
        v("isHapticOn", isHapticOn);
    }

    std::string ToJson() const;
    /// The same text into `out`, whose storage is reused.
    void WriteJson(std::string& out) const;
    /// Reads a stored text, as PlayerProgress::FromJson does.
    static MergeTowerSave FromJson(const std::string& text, std::vector<std::string>& repairs);

    bool operator==(const MergeTowerSave&) const = default;
};
