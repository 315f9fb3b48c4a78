// The cost of PlayerPrefs::Save for what a save of the game commits (two 600-byte records),
// against the floor: a raw SQLite transaction of the same bytes, in the same journal mode
// (WAL, synchronous FULL) and on the same disk. The fsync dominates both, so the ratio shows what
// the store adds on top. Prints `save_ratio R` (median store save / median raw commit).
//
// The stores live in a fresh folder under $UPFLOAT_BENCH_DIR, else the system's temp folder; put
// it on the disk you care about (a tmpfs has no fsync to pay for).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/prefs/PlayerPrefs.h"

namespace {
using namespace Engine;
namespace fs = std::filesystem;

std::vector<std::string> madeDirs;

std::string MakeDir(const char* hint) {
    const char* base = std::getenv("UPFLOAT_BENCH_DIR");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    std::string pattern = (root / (std::string("upfloat-bench-") + hint + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        std::fprintf(stderr, "cannot make a folder under %s\n", root.c_str());
        std::exit(1);
    }
    madeDirs.push_back(buf.data());
    return buf.data();
}

/// Two records the size of the game's progress and merge-tower texts, changed on every save so
/// each commit writes real bytes.
struct Records {
    std::string progress = std::string(600, 'p');
    std::string tower = std::string(600, 't');
    int n = 0;
    void Change() {
        ++n;
        progress[n % 600] = static_cast<char>('a' + n % 26);
        tower[n % 600] = static_cast<char>('a' + n % 26);
    }
};

class PrefsStore {
public:
    PrefsStore() {
        std::string error;
        if (!PlayerPrefs::Open(MakeDir("prefs"), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
    }
    ~PrefsStore() { PlayerPrefs::Close(); }
    void Save(Records& r) {
        r.Change();
        PlayerPrefs::SetString("PlayerSaveV10", r.progress);
        PlayerPrefs::SetString("MergeContentv1", r.tower);
        if (!PlayerPrefs::Save()) std::exit(1);
    }
};

/// The same table, statements and pragmas, with nothing around them.
class RawStore {
public:
    RawStore() {
        const std::string path = MakeDir("raw") + "/raw.sqlite3";
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        Exec(
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO prefs (key, kind, value) VALUES (?1, 2, ?2) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
            -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    }
    ~RawStore() {
        for (sqlite3_stmt* s : {upsert_, begin_, commit_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void Save(Records& r) {
        r.Change();
        Step(begin_);
        Put("PlayerSaveV10", r.progress);
        Put("MergeContentv1", r.tower);
        if (Step(commit_) != SQLITE_DONE) std::exit(1);
    }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
    }
    int Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    }
    void Put(const std::string& key, const std::string& value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        Step(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

void BM_PrefsSave(benchmark::State& state) {
    PrefsStore store;
    Records r;
    for (auto _ : state) store.Save(r);
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteCommit(benchmark::State& state) {
    RawStore store;
    Records r;
    for (auto _ : state) store.Save(r);
}
BENCHMARK(BM_RawSqliteCommit)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Store>
double Time(Store& store, Records& r) {
    auto start = std::chrono::steady_clock::now();
    store.Save(r);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The ratio from interleaved rounds, so a slow spell of the disk hits both sides alike.
    std::vector<double> prefs, raw;
    {
        PrefsStore p;
        RawStore q;
        Records rp, rq;
        for (int i = 0; i < 20; ++i) {  // warm both files
            p.Save(rp);
            q.Save(rq);
        }
        for (int i = 0; i < 400; ++i) {
            prefs.push_back(Time(p, rp));
            raw.push_back(Time(q, rq));
        }
    }
    const double a = Median(prefs), b = Median(raw);
    std::printf("prefs_save_us %.1f\nraw_commit_us %.1f\nsave_ratio %.3f\n", a, b, a / b);

    // What the open's full integrity check costs on a store the game's size, against the
    // quick check it replaced: `prefs_open_us` (the whole open), `integrity_check_us`,
    // `quick_check_us`.
    {
        const std::string dir = MakeDir("open");
        std::string error;
        Records r;
        if (!PlayerPrefs::Open(dir, error)) std::exit(1);
        PlayerPrefs::SetString("PlayerSaveV10", r.progress);
        PlayerPrefs::SetString("MergeContentv1", r.tower);
        PlayerPrefs::SetString("PlayerSaveV10.backup", r.progress);
        PlayerPrefs::SetString("AppData", std::string(300, 'a'));
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        std::vector<double> opens, full, quick;
        for (int i = 0; i < 60; ++i) {
            auto start = std::chrono::steady_clock::now();
            if (!PlayerPrefs::Open(dir, error)) std::exit(1);
            opens.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
            PlayerPrefs::Close();
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir + "/" + PlayerPrefs::FileName).c_str(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        auto check = [db](const char* sql) {
            auto start = std::chrono::steady_clock::now();
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                             start)
                .count();
        };
        for (int i = 0; i < 60; ++i) {
            full.push_back(check("PRAGMA integrity_check"));
            quick.push_back(check("PRAGMA quick_check"));
        }
        sqlite3_close(db);
        std::printf("prefs_open_us %.1f\nintegrity_check_us %.1f\nquick_check_us %.1f\n",
                    Median(opens), Median(full), Median(quick));
    }

    std::error_code ec;
    for (const auto& d : madeDirs) fs::remove_all(d, ec);
    return 0;
}
