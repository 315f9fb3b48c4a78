/*
 * Hands out the installed settings store, or a map held for the process when none is installed, in
 * which an unknown key reads as empty text.
 */
#include "game/Quillmoor/SettingsStore.h"

namespace Quillmoor {

namespace {
SettingsStore* installed = nullptr;
}

std::string MemorySettingsStore::GetString(const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

void MemorySettingsStore::SetString(const std::string& key, const std::string& value) { values[key] = value; }

SettingsStore& SettingsStore::Current() {
    static MemorySettingsStore processStore;
    return installed ? *installed : processStore;
}

void SettingsStore::Install(SettingsStore* store) { installed = store; }

}  // namespace Quillmoor
