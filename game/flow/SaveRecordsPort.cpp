/*
 * Forwards each call through one file-local set of function pointers, where a null pointer reads
 * as no record, level 0 or nothing saved.
 */
#include "game/flow/SaveRecordsPort.h"

namespace SaveRecordsPort {

namespace {
Provider current;
}

void SetProvider(Provider provider) { current = provider; }

MergeTowerSave* MergeTower() { return current.mergeTower ? current.mergeTower() : nullptr; }

int LevelCounter() { return current.levelCounter ? current.levelCounter() : 0; }

bool SaveBoth() {
    if (!MergeTower() || !current.saveBoth) return false;
    current.saveBoth();
    return true;
}

}  // namespace SaveRecordsPort
