#pragma once
// Owns the two save records for the whole run and writes them to the preferences store. The
// records are loaded when the component wakes, before anything else of the scene starts.
#include <string>

#include "engine/core/Component.h"
#include "game/flow/MergeTowerSave.h"
#include "game/flow/PlayerProgress.h"

class SaveLoad : public Engine::Component {
public:
    static inline SaveLoad* I = nullptr;

    PlayerProgress playerProgress;
    MergeTowerSave mergeTowerSave;

    /// Stores both records and flushes the store to disk.
    void SaveToJson();
    /// Loads both records, creating (and storing) new ones where the store has none.
    void LoadFromJson();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static constexpr const char* BackupSuffix = ".backup";

private:
    /// Reads the record stored under `key`, or stores a new one; a damaged text is repaired,
    /// kept under the backup key and the repair logged. True when the store was written.
    template <class Record>
    bool LoadRecord(const std::string& key, Record& record);

    const std::string playerSaveName = "PlayerSaveV10";
    const std::string mergeContentSaveName = "MergeContentv1";
    // Kept between saves, sized at load: a save in play (a gem taken) writes into them.
    PlayerProgress toStore_;
    std::string text_;
};
