#pragma once
// The preferences store: typed values by key (int, float, string), held in memory and committed
// to SQLite at <data dir>/prefs.sqlite3 by Save() in one transaction (WAL, synchronous FULL, so
// a save the player saw survives a power cut). Nothing reaches the disk between saves: a crash
// loses exactly the changes since the last Save().
//
// One process owns a data dir: Open takes an exclusive lock on <data dir>/prefs.lock for the
// process's life, and a second process is refused before it reads or writes anything.
//
// A file that is not a sound store of ours (not a database, broken pages, a foreign table) is
// never written: it is moved aside whole, with its journal, as prefs.sqlite3.damaged-<UTC time>,
// the log says where it went, and the store starts empty.
//
// The app opens the store at start; code that runs without an explicit Open (tests) gets the
// store of DataDir::Get() on first use. World::Reset closes it, dropping unsaved changes.
#include <string>

namespace Engine {

class PlayerPrefs {
public:
    /// The store's file inside the data dir.
    static constexpr const char* FileName = "prefs.sqlite3";

    /// Locks and reads the store of `dataDir`. False with `error` set when another process holds
    /// it or the file cannot be opened at all (the file is left as it is).
    static bool Open(const std::string& dataDir, std::string& error);
    /// Releases the store without saving.
    static void Close();
    static bool IsOpen();

    static bool HasKey(const std::string& key);
    /// The string stored under `key`, or `defaultValue` when absent or not a string.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    /// The bytes a key holds whatever its kind (a number as its text; a row of a damaged or
    /// unknown kind as stored), and whether it is a string. False when the key is missing.
    static bool GetStored(const std::string& key, std::string& bytes, bool& isString);
    static void SetString(const std::string& key, const std::string& value);
    /// The int stored under `key`, or `defaultValue` when absent or not an int.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    /// The float stored under `key`, or `defaultValue` when absent or not a float.
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Commits every change since the last save in one transaction and writes a `save` trace
    /// record with the keys committed. False (logged) when the store cannot be written; the
    /// changes then stay pending for the next save.
    static bool Save();
    static bool Save(std::string& error);
};

}  // namespace Engine
