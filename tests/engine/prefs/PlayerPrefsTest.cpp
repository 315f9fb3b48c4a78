/*
 * Checks a key-value store kept in an SQLite file, mostly by setting values, saving, closing the
 * store and opening it again on the same directory. Changes are visible to reads at once but reach
 * the file only through Save, and that difference is what many of the checks turn on. The store is
 * one per process and the fixture hands it over open, so a test that needs another directory, or
 * another process on the same one, must close it first. Other tests go round the store: they read
 * its file through SQLite, kill a child process, start the game itself, or put a damaged file in
 * place before Open.
 */
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/DataDir.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestWorld.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Testing::TestWorld;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a missing log file simply adds nothing to a comparison.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A match at position 0 means the name starts with the prefix. The -wal and -shm companions are
// left out, so one damaged store counts as one copy however many files were moved with it.
std::vector<fs::path> DamagedCopies(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            out.push_back(e.path());
    return out;
}

class PrefsTest : public TestWorld {
protected:
    std::string file() const { return dataDir + "/" + PlayerPrefs::FileName; }
    /// What a restart of the game sees: the store closed without saving, then read again.
    void Reopen() {
        // Close comes first because Open must read the file again and not find the values still in
        // memory. A failed ASSERT here leaves only this helper; the calling test runs on.
        PlayerPrefs::Close();
        std::string error;
        ASSERT_TRUE(PlayerPrefs::Open(dataDir, error)) << error;
    }
};

TEST_F(PrefsTest, ValuesOfEveryKindSurviveSaveAndReopen) {
    // The length is given because a plain C string would end at the zero byte and leave just "a".
    const std::string nul("a\0b", 3);
    const std::string long600(600, 'x');
    struct StringCase {
        std::string key, value;
    };
    // Both keys and values are varied. The quote marks in the DROP TABLE entry would end an SQL
    // literal if the text were pasted into a statement; it has to come back as plain data.
    const StringCase strings[] = {
        {"empty", ""},
        {"quoted", "{\"a\":\"b\\\"c\"}"},
        {"chinese", "钻石不足！！"},
        {"x'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
        {"nul", nul},
        {"long", long600},
        {"名字", "值"},
    };
    const std::pair<const char*, int> ints[] = {
        {"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    const std::pair<const char*, float> floats[] = {
        {"tenth", 0.1f}, {"negative", -3.25f}, {"tiny", 1e-30f}};

    for (const auto& c : strings) PlayerPrefs::SetString(c.key, c.value);
    for (const auto& [k, v] : ints) PlayerPrefs::SetInt(k, v);
    for (const auto& [k, v] : floats) PlayerPrefs::SetFloat(k, v);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();

    for (const auto& c : strings) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
        // The default differs from each stored value, so a lost key cannot pass for a stored one,
        // not even for the empty string.
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "absent"), c.value);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 77), 77) << "a string is not an int";
    }
    for (const auto& [k, v] : ints) {
        SCOPED_TRACE(k);
        EXPECT_EQ(PlayerPrefs::GetInt(k, 77), v);
        EXPECT_EQ(PlayerPrefs::GetString(k, "absent"), "absent") << "an int is not a string";
    }
    for (const auto& [k, v] : floats) {
        SCOPED_TRACE(k);
        // Compared without a tolerance: the store must give back the very same float, also for
        // 0.1, which has no exact binary form.
        EXPECT_EQ(PlayerPrefs::GetFloat(k, 77.0f), v);
        EXPECT_EQ(PlayerPrefs::GetInt(k, 77), 77);
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("never set"));
    EXPECT_EQ(PlayerPrefs::GetString("never set", "fallback"), "fallback");

    // A key may change its kind; the file keeps the last one.
    PlayerPrefs::SetInt("chinese", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("chinese"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("chinese", "absent"), "absent");
}

TEST_F(PrefsTest, AStringRewrittenOverAStoredOneHoldsExactlyTheLastText) {
    // A stored string is rewritten in its own storage; what is read and committed is the new
    // text whole, longer or shorter than the one before.
    PlayerPrefs::SetString("record", "{\"gem\":10}");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    // The order matters: the same length as the stored text (10), then much longer, shorter,
    // empty, and longer again from empty. Leftover bytes of an earlier text would show in the
    // steps that shrink.
    const std::string texts[] = {"{\"gem\":11}", std::string(3000, 'g'), "{}", "", "{\"gem\":9}"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        PlayerPrefs::SetString("record", text);
        EXPECT_EQ(PlayerPrefs::GetString("record", "absent"), text);
        ASSERT_TRUE(PlayerPrefs::Save());
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetString("record", "absent"), text);
    }
    // A string set over a number takes the key's kind too.
    PlayerPrefs::SetInt("record", 4);
    PlayerPrefs::SetString("record", "four");
    EXPECT_EQ(PlayerPrefs::GetInt("record", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("record"), "four");
}

TEST_F(PrefsTest, OnlySavedChangesReachTheFile) {
    PlayerPrefs::SetInt("gem", 10);
    PlayerPrefs::SetString("keep", "yes");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("gem", 20);         // changed, not saved
    PlayerPrefs::SetString("new", "lost");  // added, not saved
    PlayerPrefs::DeleteKey("keep");         // deleted, not saved
    EXPECT_EQ(PlayerPrefs::GetInt("gem"), 20) << "reads see the change before it is saved";
    // Drops all three kinds of change at once: the new number, the added key and the deletion must
    // all be undone.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("gem"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("new"));
    EXPECT_EQ(PlayerPrefs::GetString("keep"), "yes");
}

TEST_F(PrefsTest, EachSaveTracesTheKeysItCommitted) {
    PlayerPrefs::SetString("PlayerSaveV10", "{}");
    PlayerPrefs::SetString("MergeContentv1", "{}");
    PlayerPrefs::SetString("PlayerSaveV10", "{\"gem\":1}");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Save());  // nothing changed: no commit, no record
    PlayerPrefs::DeleteKey("MergeContentv1");
    ASSERT_TRUE(PlayerPrefs::Save());

    auto saves = Trace::Of("save");
    // Three saves give two records, as the one in the middle had nothing to commit. PlayerSaveV10
    // was set twice but is listed once, in the place of its first change.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0]["keys"], (nlohmann::ordered_json{"PlayerSaveV10", "MergeContentv1"}));
    // A deleted key is listed like a written one. The braces make a JSON array of one element, not
    // a bare string.
    EXPECT_EQ(saves[1]["keys"], (nlohmann::ordered_json{"MergeContentv1"}));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllAreSavedLikeAnyChange) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("a");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    // The wipe and the new key go into one save. If the wipe were carried out after the write, d
    // would vanish along with b and c.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::SetInt("d", 4);  // set after DeleteAll, in the same save
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

TEST_F(PrefsTest, StoreFileKeepsAWriteAheadLog) {
    PlayerPrefs::SetInt("gem", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The journal mode is stored in the file, so a second reader sees what the store set.
    sqlite3* db = nullptr;
    // A second connection, opened read-only beside the store's own, so the check cannot change the
    // mode it asks for.
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The power-cut promise: once Save has returned, the value is on disk, even if the process dies
// the next instant; what was set after it is gone.
TEST_F(PrefsTest, SaveThenKillKeepsTheValueSetThenKillLosesIt) {
    // An open SQLite connection must not be carried across a fork, and the child could not open a
    // store that this process still holds. The child opens its own.
    PlayerPrefs::Close();
    const std::string record(600, 'r');
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not run gtest checks or return into the test. It leaves through _exit, which
    // skips exit handlers and buffered output copied from the parent, and its code tells which
    // step failed: 3 for Open, 4 for Save.
    if (child == 0) {
        std::string error;
        if (!PlayerPrefs::Open(dataDir, error)) ::_exit(3);
        PlayerPrefs::SetString("PlayerSaveV10", record);
        if (!PlayerPrefs::Save()) ::_exit(4);
        PlayerPrefs::SetString("PlayerSaveV10", "changed after the save");
        PlayerPrefs::SetString("MergeContentv1", "never saved");
        ::raise(SIGKILL);
        ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // SIGKILL cannot be caught, so no destructor or handler gets to save or close anything. A
    // child that left by _exit fails here; code 3 shows as raw status 768.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended with status " << status;

    std::string error;
    // The child never closed its store, so the saved record may still be in the write-ahead log
    // alone, and Open has to pick it up from there.
    ASSERT_TRUE(PlayerPrefs::Open(dataDir, error))
        << error << " (the dead child's lock must be gone)";
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10"), record);
    EXPECT_FALSE(PlayerPrefs::HasKey("MergeContentv1"));
}

TEST_F(PrefsTest, SecondProcessOnTheDataDirIsRefusedAndChangesNothing) {
    PlayerPrefs::SetInt("gem", 42);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The log belongs in the comparison: a saved change can be there before it reaches the main
    // file.
    const std::string before = ReadBytes(file()) + ReadBytes(file() + "-wal");

    std::string output;
    const std::string run =
        Testing::UpfloatBinary() + " --headless --frames 2 --data-dir '" + dataDir + "'";
    EXPECT_EQ(Testing::RunCommand(run, output), 1) << output;
    EXPECT_NE(output.find("is in use by another upfloat process"), std::string::npos) << output;
    EXPECT_EQ(ReadBytes(file()) + ReadBytes(file() + "-wal"), before);

    // The first process goes on saving, and once it has closed the store the next run may have it.
    PlayerPrefs::SetInt("gem", 43);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_EQ(Testing::RunCommand(run, output), 0) << output;
    std::string error;
    ASSERT_TRUE(PlayerPrefs::Open(dataDir, error)) << error;
    EXPECT_EQ(PlayerPrefs::GetInt("gem"), 43);
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideWholeAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        // Runs on an empty directory with the store closed and must leave a closed file at path.
        // Errors inside are not reported; a file that was never made is caught by the check that
        // original is not empty.
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"text, not a database",
         [](const std::string& path) { WriteBytes(path, "{\"gem\": 5} not sqlite\n"); }},
        {"a database with a foreign prefs table",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('x');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        // Page 3 is the key index: a plain read of every row never touches it, but the next save
        // would.
        {"a store of ours with a broken index page",
         [](const std::string& path) {
             const std::string dir = fs::path(path).parent_path().string();
             std::string error;
             // The store builds its own file here, which works because the loop closed the
             // previous one before calling make.
             if (!PlayerPrefs::Open(dir, error)) return;
             for (int i = 0; i < 40; ++i)
                 PlayerPrefs::SetString("k" + std::to_string(i), std::string(600, 'v'));
             PlayerPrefs::Save();
             PlayerPrefs::Close();  // checkpoints: every page is in the main file now
             std::string bytes = ReadBytes(path);
             // 40 values of 600 bytes are 24000 bytes, more than five pages of 4096, so page 3
             // exists. Pages count from 1: page 3 is bytes 8192 to 12287, the range overwritten
             // below.
             if (bytes.size() < 4 * 4096) return;
             std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\x5a');
             WriteBytes(path, bytes);
         }},
        // An index that no longer matches its rows: every page is well formed, so only the full
        // integrity check sees it; the game would not find its records and would write
        // duplicates into the damaged file.
        {"a store of ours whose key index disagrees with its rows",
         [](const std::string& path) {
             const std::string dir = fs::path(path).parent_path().string();
             std::string error;
             if (!PlayerPrefs::Open(dir, error)) return;
             PlayerPrefs::SetInt("keyAAAA1", 1);
             PlayerPrefs::SetInt("keyAAAA3", 3);
             PlayerPrefs::Save();
             PlayerPrefs::Close();
             std::string bytes = ReadBytes(path);
             // Page 3 is the key index; its copy of keyAAAA3 becomes keyAAAA2, still in order.
             const size_t at = bytes.find("keyAAAA3", 2 * 4096);
             // The match must begin inside page 3, bytes 8192 to 12287; a later one would be a
             // copy of the key elsewhere. Offset 7 is the last of the eight characters, and
             // keyAAAA2 still sorts after keyAAAA1.
             if (at == std::string::npos || at >= 3 * 4096) return;
             bytes[at + 7] = '2';
             WriteBytes(path, bytes);
         }},
        {"a file format this SQLite cannot read",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES ('gem');", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             std::string bytes = ReadBytes(path);
             // The number takes four bytes from offset 44, high byte first, so 47 is its low byte
             // and the value becomes 9.
             bytes[47] = '\x09';  // the schema format number: SQLite reads 1 to 4
             WriteBytes(path, bytes);
         }},
        {"prefs a view",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             // A plain SELECT of key, kind and value works on this view and would yield gem = 5;
             // the columns alone do not show that prefs is no table.
             sqlite3_exec(db, "CREATE VIEW prefs AS SELECT 'gem' AS key, 0 AS kind, 5 AS value;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a prefs table of another shape",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE prefs (key TEXT, kind INTEGER, value);"
                          "INSERT INTO prefs VALUES ('gem', 0, 5);",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the fixture's store on the first pass and the previous case's store on later
        // ones.
        PlayerPrefs::Close();
        const std::string dir = Testing::MakeTempDir("damaged");
        const std::string path = dir + "/" + PlayerPrefs::FileName;
        c.make(path);
        // Taken before Open touches the file, as this is what the copy kept aside is compared
        // with.
        const std::string original = ReadBytes(path);
        ASSERT_FALSE(original.empty());
        Trace::StartCapture();

        std::string error;
        ASSERT_TRUE(PlayerPrefs::Open(dir, error)) << error;
        // Each of these keys is in at least one of the damaged files, so finding one would mean
        // that old content had leaked into the fresh store.
        EXPECT_FALSE(PlayerPrefs::HasKey("gem"));
        EXPECT_FALSE(PlayerPrefs::HasKey("k1"));
        EXPECT_FALSE(PlayerPrefs::HasKey("keyAAAA1"));

        auto kept = DamagedCopies(dir);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0].string()), original)
            << "the damaged file is kept byte for byte";
        bool told = false;
        for (const auto& r : Trace::Of("log")) {
            const std::string text = r["text"];
            // One record must hold both the path and the name of the copy; two records with one
            // each do not count.
            told |= text.find(path + " is damaged") != std::string::npos &&
                    text.find(kept[0].filename().string()) != std::string::npos;
        }
        EXPECT_TRUE(told) << "the log names the damaged file and where it was kept";

        // The fresh store works like any other.
        PlayerPrefs::SetInt("gem", 7);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir, error)) << error;
        EXPECT_EQ(PlayerPrefs::GetInt("gem"), 7);
        EXPECT_EQ(DamagedCopies(dir).size(), 1u) << "a sound store is not moved";
    }
}

TEST_F(PrefsTest, NewDataDirIsOwnerOnly) {
    const std::string dir = Testing::MakeTempDir("owner") + "/nested/upfloat";
    std::string error;
    // Neither nested nor upfloat exists yet, so Set has to create both levels.
    ASSERT_TRUE(DataDir::Set(dir, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. Only the innermost directory
    // is checked.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace Engine
