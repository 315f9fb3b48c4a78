#include "game/flow/MergeTowerSave.h"

#include "engine/serial/Record.h"
#include "game/flow/StoredRecord.h"

std::string MergeTowerSave::ToJson() const {
    return Engine::RecordJson::Write(*this);
}

MergeTowerSave MergeTowerSave::FromJson(const std::string& text,
                                        std::vector<std::string>& repairs) {
    MergeTowerSave m = StoredRecord::Read<MergeTowerSave>(text, repairs);
    // Balloon skins are picked by index: one outside the shop would leave balloons without a look.
    if (m.toolInUse < 0 || m.toolInUse >= static_cast<int>(ToolCount)) {
        repairs.push_back("toolInUse: " + std::to_string(m.toolInUse) + " is not a balloon skin");
        m.toolInUse = 0;
    }
    return m;
}
