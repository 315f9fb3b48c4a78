/*
 * Stores statistics events in an SQLite file, one row per event. Open creates the table, compiles
 * the single INSERT that Append reuses, and takes the wall clock in milliseconds as the session
 * number written into the rows that follow. Append needs that compiled statement, while ReadAll
 * needs only the connection. Failures come back as text in `error`. Close releases both handles
 * and runs before a reopen, after a failed open and on destruction.
 */
#include "services/channel/AnalyticsStore.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <sqlite3.h>

namespace Services {

namespace {

// The text and `unixMs` come from one clock reading, so they agree: 1500 ms gives second 1 and
// remainder 500, written 1970-01-01T00:00:01.500Z.
std::string WallClockNow(int64_t& unixMs) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMs % 1000));
    return buf;
}

// Must run before Close, because SQLite keeps the message in the connection. The handle is null
// when SQLite could not allocate one.
std::string Message(sqlite3* db, const std::string& what) {
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// SQL NULL arrives as a null pointer and becomes an empty string. The copy is needed because
// SQLite's buffer does not outlive the next step or the finalize.
std::string Text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

AnalyticsStore::AnalyticsStore() = default;
AnalyticsStore::~AnalyticsStore() { Close(); }

bool AnalyticsStore::Open(const std::string& path, std::string& error) {
    Close();
    // A failed open usually still yields a handle, which holds the error text and has to be
    // closed.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = Message(db_, "analytics store '" + path + "'");
        Close();
        return false;
    }
    // Statistics are worth less than saves: WAL with NORMAL sync keeps an event at ~20 us and
    // loses at most the last events to a power cut, never the file.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS events ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " session INTEGER NOT NULL,"
        " time TEXT NOT NULL,"
        " run_seconds REAL NOT NULL,"
        " api TEXT NOT NULL,"
        " name TEXT,"
        " params TEXT NOT NULL);";
    // Wait up to a second for another connection's lock instead of failing at once. Set before the
    // schema runs so that it covers those statements too.
    sqlite3_busy_timeout(db_, 1000);
    char* msg = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = "analytics store '" + path + "': " + (msg ? msg : "cannot create the events table");
        sqlite3_free(msg);
        Close();
        return false;
    }
    const char* insert =
        "INSERT INTO events (session, time, run_seconds, api, name, params) VALUES (?1, ?2, ?3, ?4, ?5, ?6);";
    // Compiled only after the schema has run, since preparing fails if the events table does not
    // exist.
    if (sqlite3_prepare_v2(db_, insert, -1, &insert_, nullptr) != SQLITE_OK) {
        error = Message(db_, "analytics store '" + path + "'");
        Close();
        return false;
    }
    WallClockNow(session_);
    return true;
}

bool AnalyticsStore::Append(const std::string& api, const std::string& name, const std::string& paramsJson,
                            double runSeconds, std::string& error) {
    if (!insert_) {
        error = "analytics store is not open";
        return false;
    }
    int64_t unixMs = 0;
    const std::string time = WallClockNow(unixMs);
    // SQLite rejects new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    sqlite3_bind_int64(insert_, 1, session_);
    sqlite3_bind_text(insert_, 2, time.c_str(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert_, 3, runSeconds);
    sqlite3_bind_text(insert_, 4, api.c_str(), static_cast<int>(api.size()), SQLITE_TRANSIENT);
    // An empty name is stored as NULL; Text turns it back into an empty string on reading.
    if (name.empty()) sqlite3_bind_null(insert_, 5);
    else sqlite3_bind_text(insert_, 5, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 6, paramsJson.c_str(), static_cast<int>(paramsJson.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    // Resetting at once ends the write instead of holding it open until the next event; `rc` keeps
    // the step's result for the check.
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) {
        error = Message(db_, "analytics event '" + api + "' not stored");
        return false;
    }
    return true;
}

std::vector<AnalyticsStore::Row> AnalyticsStore::ReadAll(std::string& error) const {
    std::vector<Row> rows;
    if (!db_) {
        error = "analytics store is not open";
        return rows;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, session, time, run_seconds, api, name, params FROM events ORDER BY id;",
                           -1, &s, nullptr) != SQLITE_OK) {
        error = Message(db_, "analytics store");
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Row r;
        r.id = sqlite3_column_int64(s, 0);
        r.session = sqlite3_column_int64(s, 1);
        r.time = Text(s, 2);
        r.runSeconds = sqlite3_column_double(s, 3);
        r.api = Text(s, 4);
        r.name = Text(s, 5);
        r.params = Text(s, 6);
        rows.push_back(std::move(r));
    }
    // An error midway still returns the rows read so far. `error` is written only on failure, so
    // the caller should pass it in empty.
    if (rc != SQLITE_DONE) error = Message(db_, "analytics store");
    sqlite3_finalize(s);
    return rows;
}

void AnalyticsStore::Close() {
    // The statement goes first: sqlite3_close refuses while one is outstanding. Nulling both
    // pointers makes a repeated Close harmless.
    if (insert_) sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace Services
