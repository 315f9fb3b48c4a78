#pragma once
// How the boot singleton and the indexed sound player reach the merge-tower record that the save
// component owns, and ask it to save both records. The save component answers once it is part of
// the game; until then (and in tests of single components) a provider can be set from outside.
struct MergeTowerSave;

namespace SaveRecordsPort {

struct Provider {
    /// The loaded merge-tower record, or null while none is loaded.
    MergeTowerSave* (*mergeTower)() = nullptr;
    /// The saved level counter (0-based).
    int (*levelCounter)() = nullptr;
    /// Stores both records and flushes the store.
    void (*saveBoth)() = nullptr;
};

/// Replaces the provider; a default-constructed one means "no records".
void SetProvider(Provider provider);
MergeTowerSave* MergeTower();
/// The saved level counter; 0 while no records are loaded.
int LevelCounter();
/// Saves both records; false (nothing saved) when no records are loaded.
bool SaveBoth();

}  // namespace SaveRecordsPort
