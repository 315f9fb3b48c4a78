#include "game/flow/MergeTowerSave.h"

#include <nlohmann/json.hpp>

#include "game/flow/RecordReader.h"

std::string MergeTowerSave::ToJson() const {
    nlohmann::ordered_json j;
    j["CurrentFloor"] = CurrentFloor;
    j["PuppetAmount"] = PuppetAmount;
    j["TowerPuppetsAmount"] = TowerPuppetsAmount;
    j["toolInUse"] = toolInUse;
    j["canUseThisTool"] = canUseThisTool;
    j["canOwnThisTool"] = canOwnThisTool;
    j["isSoundOn"] = isSoundOn;
    j["isHapticOn"] = isHapticOn;
    return j.dump();
}

MergeTowerSave MergeTowerSave::FromJson(const std::string& text, std::vector<std::string>& repairs) {
    MergeTowerSave m;
    RecordReader r(text);
    r.Int("CurrentFloor", m.CurrentFloor);
    r.Int("PuppetAmount", m.PuppetAmount);
    r.Ints("TowerPuppetsAmount", m.TowerPuppetsAmount);
    r.Int("toolInUse", m.toolInUse);
    r.Bools("canUseThisTool", m.canUseThisTool);
    r.Bools("canOwnThisTool", m.canOwnThisTool);
    r.Bool("isSoundOn", m.isSoundOn);
    r.Bool("isHapticOn", m.isHapticOn);
    r.NoteUnknownMembers();
    // Balloon skins are picked by index: one outside the shop would leave balloons without a look.
    if (m.toolInUse < 0 || m.toolInUse >= static_cast<int>(ToolCount)) {
        r.Note("toolInUse " + std::to_string(m.toolInUse) + " is not a balloon skin");
        m.toolInUse = 0;
    }
    repairs = r.repairs();
    return m;
}
