#pragma once
// The key-value store the studio library keeps its settings record in. On the phone this is the
// engine's preferences store; the engine's store is not part of the build yet, so until it is the
// record lives in a store held for the process (kept across scene loads, not across runs), and a
// test or the app can install another.
#include <map>
#include <string>

namespace Quillmoor {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    /// The text stored under `key`, or empty when there is none.
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    /// Commits what was set.
    virtual void Save() = 0;

    /// The store in use: the installed one, else one held in memory for the process.
    static SettingsStore& Current();
    /// Makes `store` the one in use (null: back to the one in memory); it must outlive its use.
    static void Install(SettingsStore* store);
};

/// A store in memory: what was saved, and what was set since.
class MemorySettingsStore final : public SettingsStore {
public:
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Save() override { saved = values; }

    std::map<std::string, std::string> values;
    std::map<std::string, std::string> saved;  ///< what the last Save committed
};

}  // namespace Quillmoor
