#include "game/flow/PlayerProgress.h"

#include "engine/serial/Record.h"
#include "game/flow/StoredRecord.h"

std::string PlayerProgress::ToJson() const {
    return Engine::RecordJson::Write(*this);
}

void PlayerProgress::WriteJson(std::string& out) const {
    Engine::RecordJson::WriteInto(out, *this);
}

PlayerProgress PlayerProgress::FromJson(const std::string& text,
                                        std::vector<std::string>& repairs) {
    PlayerProgress p = StoredRecord::Read<PlayerProgress>(text, repairs);
    // The counter indexes the level catalogue and is reported as the level number; the game only
    // ever counts it up from 0, so a negative one can only come from a damaged record.
    if (p.currentLevel < 0) {
        repairs.push_back("currentLevel: " + std::to_string(p.currentLevel) +
                          " is below the first level");
        p.currentLevel = 0;
    }
    // The worn skin picks the character models by index: one outside the store would leave the
    // game without a character.
    if (p.itemInUse < 0 || p.itemInUse >= static_cast<int>(StoreItemCount)) {
        repairs.push_back("itemInUse: " + std::to_string(p.itemInUse) + " is not a skin");
        p.itemInUse = 0;
    }
    return p;
}
