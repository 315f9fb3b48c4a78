#include "game/flow/MergeTowerSave.h"

#include <algorithm>
#include <cstdint>

#include "engine/serial/Record.h"
#include "game/flow/StoredRecord.h"

std::string MergeTowerSave::ToJson() const {
    return Engine::RecordJson::Write(*this);
}

void MergeTowerSave::WriteJson(std::string& out) const {
    Engine::RecordJson::WriteInto(out, *this);
}

MergeTowerSave MergeTowerSave::FromJson(const std::string& text,
                                        std::vector<std::string>& repairs) {
    MergeTowerSave m = StoredRecord::Read<MergeTowerSave>(text, repairs);
    // Balloon skins are picked by index: one outside the shop would leave balloons without a look.
    if (m.toolInUse < 0 || m.toolInUse >= static_cast<int>(ToolCount)) {
        repairs.push_back("toolInUse: " + std::to_string(m.toolInUse) + " is not a balloon skin");
        m.toolInUse = 0;
    }
    // The tower has floors 0 to 8, and counts of puppets are never negative; a damaged record
    // is clamped into range.
    if (m.CurrentFloor < 0 || m.CurrentFloor > MaxFloor) {
        const int clamped = std::clamp(m.CurrentFloor, 0, MaxFloor);
        repairs.push_back("CurrentFloor: " + std::to_string(m.CurrentFloor) +
                          " is not a floor 0 to " + std::to_string(MaxFloor) + "; " +
                          std::to_string(clamped) + " kept");
        m.CurrentFloor = clamped;
    }
    if (m.PuppetAmount < 0) {
        repairs.push_back("PuppetAmount: " + std::to_string(m.PuppetAmount) + " is below 0");
        m.PuppetAmount = 0;
    }
    for (size_t i = 0; i < m.TowerPuppetsAmount.size(); ++i)
        if (m.TowerPuppetsAmount[i] < 0) {
            repairs.push_back("TowerPuppetsAmount[" + std::to_string(i) +
                              "]: " + std::to_string(m.TowerPuppetsAmount[i]) + " is below 0");
            m.TowerPuppetsAmount[i] = 0;
        }
    // Every stored puppet is spawned when the tower opens: a record asking for more than the
    // floor holds would bury the tower. The lowest values go first, so progress is kept.
    int64_t total = 0;
    for (int count : m.TowerPuppetsAmount) total += std::max(count, 0);
    if (total > MaxTowerPuppets) {
        int64_t excess = total - MaxTowerPuppets;
        for (int& count : m.TowerPuppetsAmount) {
            const int64_t cut = std::min<int64_t>(std::max(count, 0), excess);
            count -= static_cast<int>(cut);
            excess -= cut;
        }
        repairs.push_back("TowerPuppetsAmount: " + std::to_string(total) +
                          " puppets is more than the tower holds, cut to " +
                          std::to_string(MaxTowerPuppets));
    }
    return m;
}
