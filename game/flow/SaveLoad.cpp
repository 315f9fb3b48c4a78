#include "game/flow/SaveLoad.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/LevelChoice.h"

using Engine::PlayerPrefs;

void SaveLoad::Awake() {
    if (I) return;
    I = this;
    LoadFromJson();
}

void SaveLoad::OnDestroy() {
    if (I == this) I = nullptr;
}

void SaveLoad::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) SaveToJson();
}

void SaveLoad::SaveToJson() {
    toStore_ = playerProgress;
    LevelChoice::KeepStoredProgress(toStore_);
    toStore_.WriteJson(text_);
    PlayerPrefs::SetString(playerSaveName, text_);
    mergeTowerSave.WriteJson(text_);
    PlayerPrefs::SetString(mergeContentSaveName, text_);
    PlayerPrefs::Save();
}

void SaveLoad::LoadFromJson() {
    if (LoadRecord(playerSaveName, playerProgress)) PlayerPrefs::Save();
    if (LoadRecord(mergeContentSaveName, mergeTowerSave)) PlayerPrefs::Save();
    // Room for the records as play makes them grow.
    toStore_ = playerProgress;
    playerProgress.WriteJson(text_);
    const size_t size = text_.size();
    mergeTowerSave.WriteJson(text_);
    text_.reserve(2 * std::max(size, text_.size()) + 256);
}

template <class Record>
bool SaveLoad::LoadRecord(const std::string& key, Record& record) {
    if (!PlayerPrefs::HasKey(key)) {
        record = Record{};
        PlayerPrefs::SetString(key, record.ToJson());
        return true;
    }
    // A row of another kind than text (a damaged kind byte) still holds the record's bytes:
    // repair from them, and keep them as the backup.
    std::string stored;
    bool isString = true;
    PlayerPrefs::GetStored(key, stored, isString);
    std::vector<std::string> repairs;
    record = Record::FromJson(stored, repairs);
    if (!isString) repairs.insert(repairs.begin(), "stored as another kind than text");
    if (repairs.empty()) return false;
    // One bad byte must not cost the player their progress: keep what reads, and keep the text
    // as it was so nothing is lost even where the repair guessed wrong.
    // A backup from an earlier repair may hold the only copy of older progress: never write a
    // different text over it, take the next free name instead.
    std::string backupKey = key + BackupSuffix;
    for (int n = 2; PlayerPrefs::HasKey(backupKey) && PlayerPrefs::GetString(backupKey) != stored;
         ++n)
        backupKey = key + BackupSuffix + "." + std::to_string(n);
    PlayerPrefs::SetString(backupKey, stored);
    PlayerPrefs::SetString(key, record.ToJson());
    std::string line =
        "save record \"" + key + "\" repaired (original kept under \"" + backupKey + "\"):";
    for (size_t i = 0; i < repairs.size(); ++i) line += (i ? "; " : " ") + repairs[i];
    Engine::Log::Warning(line);
    return true;
}

UPFLOAT_REGISTER(SaveLoad, "SaveLoad") {
    t.Handler("SaveToJson", &SaveLoad::SaveToJson);
}
