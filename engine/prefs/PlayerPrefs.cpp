#include "engine/prefs/PlayerPrefs.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

/// Other: a row of a kind this game does not write (damaged or from elsewhere); it is kept as
/// stored and never written back unless the game sets the key.
enum class Kind : int { Int = 0, Float = 1, String = 2, Other = -1 };

struct Value {
    Kind kind = Kind::String;
    int64_t i = 0;
    double f = 0;
    std::string s;  ///< a string; for a row read from the store of another kind, its bytes
};

struct Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

struct PrefsState {
    sqlite3* db = nullptr;
    int lockFd = -1;
    std::string dir;
    std::string lazyFailedDir;  // a lazy open already failed here; do not retry every call
    Statements st;
    std::map<std::string, Value> values;
    // Keys to commit, in the order first changed: the first `changedCount` slots. The slots stay
    // when a save empties the list, so the next change writes its key into kept storage: a save
    // in play (a gem taken) allocates nothing. Few keys change between saves; a scan finds them.
    std::vector<std::string> changed;
    size_t changedCount = 0;
    bool clearAll = false;
};
PrefsState& P() {
    static PrefsState p;
    return p;
}

void FinalizeAll(Statements& st) {
    for (sqlite3_stmt** s :
         {&st.begin, &st.commit, &st.rollback, &st.upsert, &st.remove, &st.removeAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out, std::string& error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK)
        return true;
    error = sqlite3_errmsg(db);
    return false;
}

/// Runs a prepared statement to completion and resets it for the next use.
bool Run(sqlite3* db, sqlite3_stmt* s, std::string& error) {
    int rc = sqlite3_step(s);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = sqlite3_errmsg(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

/// Opens the store of DataDir::Get() the first time code uses the store without Open.
bool Ensure() {
    PrefsState& p = P();
    if (p.db) return true;
    const std::string& dir = DataDir::Get();
    if (dir.empty() || dir == p.lazyFailedDir) return false;
    std::string error;
    if (PlayerPrefs::Open(dir, error)) return true;
    p.lazyFailedDir = dir;
    Log::Error("PlayerPrefs: " + error);
    return false;
}

void MarkChanged(const std::string& key) {
    PrefsState& p = P();
    for (size_t k = 0; k < p.changedCount; ++k)
        if (p.changed[k] == key) return;
    if (p.changedCount < p.changed.size())
        p.changed[p.changedCount].assign(key);
    else
        p.changed.push_back(key);
    ++p.changedCount;
}

const Value* Find(const std::string& key, Kind kind) {
    Ensure();
    auto it = P().values.find(key);
    return it != P().values.end() && it->second.kind == kind ? &it->second : nullptr;
}

void Set(const std::string& key, Value v) {
    Ensure();
    P().values[key] = std::move(v);
    MarkChanged(key);
}

/// Storage for a string of `size` bytes with room to grow: the game rewrites its records in place
/// as play adds to them (a gem's digit), and a rewrite that fits allocates nothing.
size_t RoomFor(size_t size) {
    return size + size / 2 + 64;
}

/// A string set over a stored one is written into that one's storage, which keeps its room.
void SetStringValue(const std::string& key, const std::string& value) {
    Ensure();
    auto& values = P().values;
    auto it = values.find(key);
    if (it == values.end()) {
        Value v;
        v.kind = Kind::String;
        v.s.reserve(RoomFor(value.size()));
        v.s.assign(value);
        values.emplace(key, std::move(v));
    } else {
        Value& v = it->second;
        v.kind = Kind::String;
        v.i = 0;
        v.f = 0;
        v.s.assign(value);
    }
    MarkChanged(key);
}

struct Hooks {
    Hooks() {
        World::AddHook(Stage::Reset, [] {
            PlayerPrefs::Close();
            P().lazyFailedDir.clear();
        });
    }
};
const Hooks hooks;

}  // namespace

namespace {

enum class OpenResult { Ok, Damaged, Failed };

void CloseDb(sqlite3*& db, Statements& st) {
    FinalizeAll(st);
    sqlite3_close(db);
    db = nullptr;
}

/// A store this game cannot use (not a database, broken pages or indexes, an unsupported file
/// format, a prefs table or view that is not ours), as against a fault of the machine (no space,
/// no access, an I/O error), which moving the file aside would not mend.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT ||
           rc == SQLITE_ERROR || rc == SQLITE_SCHEMA || rc == SQLITE_MISMATCH ||
           rc == SQLITE_CONSTRAINT;
}

/// The prefs table as this game makes it: key TEXT PRIMARY KEY, kind INTEGER, value.
bool IsOurTable(sqlite3* db, std::string& why) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", -1, &s,
                           nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    std::string type;
    if (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        type = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(s);
    if (type != "table") {
        why = "prefs is a " + (type.empty() ? std::string("missing table") : type) +
              ", not our table";
        return false;
    }
    if (sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", -1, &s,
                           nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    std::string shape;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) {
            const unsigned char* t = sqlite3_column_text(s, c);
            shape += t ? reinterpret_cast<const char*>(t) : "";
            shape += c < 2 ? " " : ",";
        }
    }
    sqlite3_finalize(s);
    if (shape != "key TEXT 1,kind INTEGER 0,value  0,") {
        why = "its prefs table is not this game's (" + shape + ")";
        return false;
    }
    return true;
}

/// Opens `dbPath`, checks it and reads every value. Nothing is written before the file has been
/// found sound, so a damaged file is left byte for byte as it was.
OpenResult OpenDb(const std::string& dbPath, sqlite3*& db, Statements& st,
                  std::map<std::string, Value>& values, std::string& error) {
    db = nullptr;
    int rc =
        sqlite3_open_v2(dbPath.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot be opened";
        CloseDb(db, st);
        return OpenResult::Failed;
    }
    auto fail = [&](int code, const std::string& what) {
        error = what;
        CloseDb(db, st);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    // The full check also compares every index with its rows (quick_check does not, and a
    // damaged index hides records); on a store of a few kilobytes it takes well under a
    // millisecond (bench/prefs_save).
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    std::string verdict;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        if (t && verdict.empty()) verdict = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));
    if (verdict != "ok")
        return fail(SQLITE_CORRUPT, verdict.empty() ? "the integrity check failed" : verdict);

    // A sound database that already has a prefs table of another shape is not ours to change.
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind "
                      "INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (std::string why; !IsOurTable(db, why)) return fail(SQLITE_FORMAT, why);
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK)
        return fail(SQLITE_FORMAT,
                    std::string("its prefs table is not this game's: ") + sqlite3_errmsg(db));
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        Value v;
        const int kind = sqlite3_column_int(select, 1);
        const int storage = sqlite3_column_type(select, 2);
        // The bytes as stored, whatever the kind says: text written under a damaged kind is
        // still the player's record.
        const void* bytes = sqlite3_column_blob(select, 2);
        const size_t size = static_cast<size_t>(sqlite3_column_bytes(select, 2));
        const std::string stored = bytes ? std::string(static_cast<const char*>(bytes), size) : "";
        if (kind == static_cast<int>(Kind::Int) && storage == SQLITE_INTEGER) {
            v.kind = Kind::Int;
            v.i = sqlite3_column_int64(select, 2);
        } else if (kind == static_cast<int>(Kind::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            v.kind = Kind::Float;
            v.f = sqlite3_column_double(select, 2);
        } else if (kind == static_cast<int>(Kind::String) &&
                   (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            v.kind = Kind::String;
            v.s.reserve(RoomFor(size));
            v.s.assign(stored);
        } else {
            Log::Warning("PlayerPrefs: key '" + key + "' in " + dbPath + " is of kind " +
                         std::to_string(kind) + " holding " +
                         (storage == SQLITE_NULL ? "nothing" : std::to_string(size) + " bytes") +
                         "; kept as stored");
            v.kind = Kind::Other;
            v.s = stored;
        }
        values[std::move(key)] = std::move(v);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db));

    char* msg = nullptr;
    if ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr,
                           nullptr, &msg)) != SQLITE_OK) {
        std::string m = msg ? msg : "cannot be set up";
        sqlite3_free(msg);
        return fail(rc, m);
    }
    std::string e;
    if (!Prepare(db, "BEGIN IMMEDIATE", &st.begin, e) || !Prepare(db, "COMMIT", &st.commit, e) ||
        !Prepare(db, "ROLLBACK", &st.rollback, e) ||
        !Prepare(db,
                 "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 &st.upsert, e) ||
        !Prepare(db, "DELETE FROM prefs WHERE key = ?1", &st.remove, e) ||
        !Prepare(db, "DELETE FROM prefs", &st.removeAll, e))
        return fail(SQLITE_FORMAT, e);
    return OpenResult::Ok;
}

/// Moves a damaged store (with its journal files) to a free name beside it; returns that name.
bool KeepAside(const std::string& dbPath, std::string& keptAs, std::string& error) {
    namespace fs = std::filesystem;
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::error_code ec;
    keptAs = dbPath + ".damaged-" + stamp;
    for (int n = 2; fs::exists(keptAs, ec) || fs::exists(keptAs + "-wal", ec); ++n)
        keptAs = dbPath + ".damaged-" + stamp + "-" + std::to_string(n);
    // The journal files go first and along: left behind, a stale -wal would be replayed into the
    // fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(dbPath + suffix, ec)) continue;
        fs::rename(dbPath + suffix, keptAs + suffix, ec);
        if (ec) {
            error = "cannot move " + dbPath + suffix + " aside: " + ec.message();
            return false;
        }
    }
    fs::rename(dbPath, keptAs, ec);
    if (ec) {
        error = "cannot move " + dbPath + " aside: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& dataDir, std::string& error) {
    PrefsState& p = P();
    if (p.db && p.dir == dataDir) return true;
    Close();
    const std::string lockPath = dataDir + "/prefs.lock";
    const std::string dbPath = dataDir + "/" + FileName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    // flock belongs to the open file, not the process, so it also holds against a second Open in
    // this process and is released by the kernel however the process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        error = e == EWOULDBLOCK
                    ? "the data dir " + dataDir +
                          " is in use by another upfloat process; close that one first or pick "
                          "another --data-dir"
                    : "cannot lock " + lockPath + ": " + std::strerror(e);
        return false;
    }
    sqlite3* db = nullptr;
    std::map<std::string, Value> values;
    std::string why;
    OpenResult r = OpenDb(dbPath, db, p.st, values, why);
    if (r == OpenResult::Damaged) {
        std::string keptAs, moveError;
        if (!KeepAside(dbPath, keptAs, moveError)) {
            ::close(fd);
            error = dbPath + " is damaged (" + why + ") and " + moveError;
            return false;
        }
        Log::Error("PlayerPrefs: " + dbPath + " is damaged (" + why +
                   "); it was kept unchanged as " + keptAs +
                   " and the game starts with empty preferences");
        values.clear();
        r = OpenDb(dbPath, db, p.st, values, why);
    }
    if (r != OpenResult::Ok) {
        ::close(fd);
        error = dbPath + ": " + why + " (the file is left as it is)";
        return false;
    }
    p.db = db;
    p.lockFd = fd;
    p.dir = dataDir;
    p.values = std::move(values);
    p.changedCount = 0;
    p.clearAll = false;
    return true;
}

void PlayerPrefs::Close() {
    PrefsState& p = P();
    FinalizeAll(p.st);
    if (p.db) sqlite3_close(p.db);
    p.db = nullptr;
    if (p.lockFd >= 0) ::close(p.lockFd);  // closing the descriptor releases the lock
    p.lockFd = -1;
    p.dir.clear();
    p.values.clear();
    p.changedCount = 0;
    p.clearAll = false;
}

bool PlayerPrefs::IsOpen() {
    return P().db != nullptr;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Ensure();
    return P().values.count(key) > 0;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Value* v = Find(key, Kind::String);
    return v ? v->s : defaultValue;
}

bool PlayerPrefs::GetStored(const std::string& key, std::string& bytes, bool& isString) {
    Ensure();
    auto it = P().values.find(key);
    if (it == P().values.end()) return false;
    const Value& v = it->second;
    isString = v.kind == Kind::String;
    switch (v.kind) {
        case Kind::Int:
            bytes = std::to_string(v.i);
            break;
        case Kind::Float: {
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, v.f);
            bytes.assign(buf, r.ptr);
            break;
        }
        case Kind::String:
        case Kind::Other:
            bytes = v.s;
            break;
    }
    return true;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    SetStringValue(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const Value* v = Find(key, Kind::Int);
    return v ? static_cast<int>(v->i) : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    Set(key, std::move(v));
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const Value* v = Find(key, Kind::Float);
    return v ? static_cast<float>(v->f) : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Value v;
    v.kind = Kind::Float;
    v.f = value;  // a double holds every float exactly
    Set(key, std::move(v));
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Ensure();
    if (P().values.erase(key)) MarkChanged(key);
}

void PlayerPrefs::DeleteAll() {
    Ensure();
    PrefsState& p = P();
    for (const auto& [key, value] : p.values) MarkChanged(key);
    p.values.clear();
    p.clearAll = true;
}

bool PlayerPrefs::Save() {
    std::string error;
    if (Save(error)) return true;
    Log::Error("PlayerPrefs.Save: " + error);
    return false;
}

bool PlayerPrefs::Save(std::string& error) {
    if (!Ensure()) {
        error = DataDir::Get().empty() ? "no data dir is set"
                                       : "the store of " + DataDir::Get() + " is not open";
        return false;
    }
    PrefsState& p = P();
    if (p.changedCount == 0 && !p.clearAll) return true;
    Statements& st = p.st;
    if (!Run(p.db, st.begin, error)) return false;
    bool ok = !p.clearAll || Run(p.db, st.removeAll, error);
    for (size_t k = 0; ok && k < p.changedCount; ++k) {
        const std::string& key = p.changed[k];
        auto it = p.values.find(key);
        sqlite3_stmt* s = it == p.values.end() ? st.remove : st.upsert;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != p.values.end()) {
            const Value& v = it->second;
            sqlite3_bind_int(s, 2, static_cast<int>(v.kind));
            switch (v.kind) {
                case Kind::Int:
                    sqlite3_bind_int64(s, 3, v.i);
                    break;
                case Kind::Float:
                    sqlite3_bind_double(s, 3, v.f);
                    break;
                case Kind::String:
                    sqlite3_bind_text(s, 3, v.s.data(), static_cast<int>(v.s.size()),
                                      SQLITE_STATIC);
                    break;
                case Kind::Other:  // only ever read from the store, never set
                    break;
            }
        }
        ok = Run(p.db, s, error);
    }
    ok = ok && Run(p.db, st.commit, error);
    if (!ok) {
        std::string ignored;
        Run(p.db, st.rollback, ignored);
        return false;
    }
    const size_t committed = p.changedCount;
    p.changedCount = 0;
    p.clearAll = false;
    if (Trace::Enabled()) {
        const std::vector<std::string> keys(
            p.changed.begin(), p.changed.begin() + static_cast<std::ptrdiff_t>(committed));
        Trace::Emit("save", {{"keys", keys}});
        // A killed process must not leave a committed save untraced in a buffer: whoever reads
        // the trace may trust every save record in it.
        Trace::Flush();
    }
    return true;
}

}  // namespace Engine
