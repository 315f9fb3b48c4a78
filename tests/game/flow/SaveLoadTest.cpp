// The save component over the preferences store, and the gem balance.
#include <string>

#include <csignal>
#include <cstdio>
#include <fstream>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/UiManager.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::PlayerPrefs;
using Engine::Trace;

const std::string NewProgressJson =
    R"({"currentLevel":0,"gem":0,"isOwnedThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false],"canOwnThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,true,true,true,true,true,true,false,false],"currentSkinProgression":0,"skinToUnlockViaLevelEndProgression":1,"itemInUse":0,"wasLastLevelBonus":false,"isNoAdsActive":false})";
const std::string NewMergeJson =
    R"({"CurrentFloor":0,"PuppetAmount":0,"TowerPuppetsAmount":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"toolInUse":0,"canUseThisTool":[true,false,false,false,false,false,false,false,false],"canOwnThisTool":[true,false,false,false,false,false,false,false,false],"isSoundOn":false,"isHapticOn":false})";

class SaveLoadTest : public Engine::Testing::TestWorld {
protected:
    static SaveLoad* MakeSaveLoad() {
        return Engine::GameObject::Create("SaveLoad")->AddComponent<SaveLoad>();
    }
    /// Ends the run without a save, as a killed app would, and opens the store again.
    static void Relaunch() { Engine::World::Reset(); }
    static size_t SaveCount() { return Trace::Of("save").size(); }
    /// Puts text in the store as an earlier run would have left it.
    static void Stored(const std::string& key, const std::string& text) {
        PlayerPrefs::SetString(key, text);
        ASSERT_TRUE(PlayerPrefs::Save());
        Relaunch();
        Trace::StartCapture();
    }
};

TEST_F(SaveLoadTest, FirstRunStoresBothNewRecordsAtOnce) {
    SaveLoad* s = MakeSaveLoad();
    EXPECT_EQ(s->playerProgress, PlayerProgress{});
    EXPECT_EQ(s->mergeTowerSave, MergeTowerSave{});
    ASSERT_EQ(SaveCount(), 2u);  // each new record is flushed when it is made
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10"), NewProgressJson);
    EXPECT_EQ(PlayerPrefs::GetString("MergeContentv1"), NewMergeJson);
}

TEST_F(SaveLoadTest, ProgressWithoutMergeRecordKeepsProgressAndMakesTheOther) {
    PlayerProgress p;
    p.currentLevel = 4;
    p.gem = 30;
    Stored("PlayerSaveV10", p.ToJson());
    SaveLoad* s = MakeSaveLoad();
    EXPECT_EQ(s->playerProgress, p);
    ASSERT_EQ(Trace::Of("save").size(), 1u);
    EXPECT_EQ(Trace::Of("save")[0]["keys"], Trace::Record::array({"MergeContentv1"}));
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string("PlayerSaveV10") + SaveLoad::BackupSuffix));
}

TEST_F(SaveLoadTest, ProgressCounterGemsAndSkinsSurviveARelaunch) {
    SaveLoad* s = MakeSaveLoad();
    s->playerProgress.currentLevel = 12;
    s->playerProgress.gem = 345;
    s->playerProgress.isOwnedThisStoreItem[7] = true;
    s->playerProgress.itemInUse = 7;
    s->mergeTowerSave.canUseThisTool[3] = true;
    s->SaveToJson();
    s->playerProgress.gem = 999;  // changed after the last save: lost with the app
    Relaunch();
    SaveLoad* again = MakeSaveLoad();
    EXPECT_EQ(again->playerProgress.currentLevel, 12);
    EXPECT_EQ(again->playerProgress.gem, 345);
    EXPECT_TRUE(again->playerProgress.isOwnedThisStoreItem[7]);
    EXPECT_EQ(again->playerProgress.itemInUse, 7);
    EXPECT_TRUE(again->mergeTowerSave.canUseThisTool[3]);
}

// A damaged text keeps what reads, is stored repaired, and the text as it was survives under the
// backup key; one log line names what was repaired.
TEST_F(SaveLoadTest, DamagedRecordsAreRepairedWithTheirTextKept) {
    struct Case {
        const char* what;
        const char* key;
        std::string text;
        std::string mentions;
    };
    const Case cases[] = {
        {"cut short", "PlayerSaveV10", R"({"currentLevel":7,"gem":2)", "not valid JSON"},
        {"not an object", "PlayerSaveV10", "42", "not a JSON object"},
        {"member of the wrong type", "PlayerSaveV10", R"({"currentLevel":"7"})", "currentLevel"},
        {"array of another length", "MergeContentv1",
         R"({"CurrentFloor":3,"TowerPuppetsAmount":[1,2]})", "TowerPuppetsAmount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stored(c.key, c.text);
        MakeSaveLoad();
        const std::string backup = std::string(c.key) + SaveLoad::BackupSuffix;
        bool logged = false;
        for (const auto& r : Trace::Of("log")) {
            const std::string line = r["text"].get<std::string>();
            logged |= line.find(c.key) != std::string::npos &&
                      line.find(c.mentions) != std::string::npos &&
                      line.find(backup) != std::string::npos;
        }
        EXPECT_TRUE(logged);
        Relaunch();
        EXPECT_EQ(PlayerPrefs::GetString(backup), c.text);
        const std::string stored = PlayerPrefs::GetString(c.key);
        EXPECT_EQ(stored.front(), '{');
        if (std::string(c.key) == "MergeContentv1") {
            std::vector<std::string> repairs;
            MergeTowerSave m = MergeTowerSave::FromJson(stored, repairs);
            EXPECT_TRUE(repairs.empty());
            EXPECT_EQ(m.CurrentFloor, 3);
            EXPECT_EQ(m.TowerPuppetsAmount[1], 2);
        } else {
            std::vector<std::string> repairs;
            PlayerProgress::FromJson(stored, repairs);
            EXPECT_TRUE(repairs.empty());
        }
        PlayerPrefs::DeleteAll();
        ASSERT_TRUE(PlayerPrefs::Save());
        Relaunch();
    }
}

// A row whose kind byte is damaged or unknown still holds the player's record: it is repaired
// from its bytes, and the bytes are kept under the backup key.
TEST_F(SaveLoadTest, ARecordRowOfAnotherKindIsRepairedFromItsBytes) {
    PlayerProgress p;
    p.currentLevel = 9;
    p.gem = 77;
    for (int kind : {0, 1, 7, -3}) {
        SCOPED_TRACE(kind);
        Stored("PlayerSaveV10", p.ToJson());
        Relaunch();
        PlayerPrefs::Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir + "/" + PlayerPrefs::FileName).c_str(), &db), SQLITE_OK);
        const std::string sql =
            "UPDATE prefs SET kind = " + std::to_string(kind) + " WHERE key = 'PlayerSaveV10'";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        Relaunch();
        Trace::StartCapture();

        SaveLoad* s = MakeSaveLoad();
        EXPECT_EQ(s->playerProgress, p) << "the progress survives";
        bool logged = false;
        for (const auto& r : Trace::Of("log"))
            logged |= r["text"].get<std::string>().find("stored as another kind than text") !=
                      std::string::npos;
        EXPECT_TRUE(logged);
        Relaunch();
        EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10.backup"), p.ToJson());
        EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10"), p.ToJson());
        PlayerPrefs::DeleteAll();
        ASSERT_TRUE(PlayerPrefs::Save());
        Relaunch();
    }
}

// A game killed while it saves, again and again: every restart finds both records whole, and
// the progress never older than the last save the trace reported.
TEST_F(SaveLoadTest, KilledWhileSavingEveryRestartFindsTheLastTracedSave) {
    const std::string trace = dataDir + "/kill-trace.jsonl";
    Relaunch();
    PlayerPrefs::Close();
    int gem = 0;
    unsigned seed = 12345;
    for (int round = 0; round < 36; ++round) {
        SCOPED_TRACE(round);
        std::remove(trace.c_str());  // a child killed before it opens the trace leaves none
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            if (!Trace::OpenFile(trace, error)) ::_exit(3);
            SaveLoad* s = MakeSaveLoad();
            Trace::Emit("killtest", {{"gem", s->playerProgress.gem}});
            Trace::Flush();
            for (;;) {
                ++s->playerProgress.gem;
                s->mergeTowerSave.PuppetAmount = s->playerProgress.gem % 50;
                s->SaveToJson();
            }
        }
        seed = seed * 1103515245u + 12345u;
        ::usleep(5000 + (seed >> 8) % 30000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with status " << status;

        // What the trace says was committed: the saves after the child's start mark.
        std::ifstream in(trace);
        std::string line;
        int start = -1, saves = 0;
        while (std::getline(in, line)) {
            const auto r = nlohmann::json::parse(line, nullptr, false);
            if (r.is_discarded()) continue;  // a line cut by the kill was never flushed whole
            if (r["kind"] == "killtest") start = r["gem"].get<int>();
            if (r["kind"] == "save" && start >= 0) ++saves;
        }
        if (start < 0) start = gem;  // killed before it began: nothing may have changed
        EXPECT_EQ(start, gem) << "the child starts from what was found";

        std::string error;
        ASSERT_TRUE(PlayerPrefs::Open(dataDir, error)) << error;
        if (!PlayerPrefs::HasKey("PlayerSaveV10")) {  // killed before the first run's first save
            EXPECT_EQ(saves, 0);
            EXPECT_EQ(gem, 0);
            PlayerPrefs::Close();
            continue;
        }
        // A fresh install commits its two records one after the other; a kill between them
        // leaves the tower record still to be made, which loses nothing. Every later save writes
        // both in one transaction.
        if (!PlayerPrefs::HasKey("MergeContentv1")) {
            EXPECT_EQ(saves, 0);
            EXPECT_EQ(gem, 0);
            PlayerPrefs::Close();
            continue;
        }
        std::vector<std::string> repairs;
        const PlayerProgress p =
            PlayerProgress::FromJson(PlayerPrefs::GetString("PlayerSaveV10"), repairs);
        EXPECT_TRUE(repairs.empty()) << "a whole record";
        const MergeTowerSave m =
            MergeTowerSave::FromJson(PlayerPrefs::GetString("MergeContentv1"), repairs);
        EXPECT_TRUE(repairs.empty()) << "a whole record";
        EXPECT_GE(p.gem, start + saves) << "never older than the last traced save";
        EXPECT_LE(p.gem, start + saves + 1) << "at most one save committed but not yet traced";
        EXPECT_EQ(m.PuppetAmount, p.gem % 50) << "both records of one save";
        PlayerPrefs::Close();
        gem = p.gem;
    }
    EXPECT_GT(gem, 0) << "the children got to save between kills";
}

// A second damage later in the player's life must not write over the text a first repair kept.
TEST_F(SaveLoadTest, ALaterRepairKeepsTheEarlierBackup) {
    const std::string first = R"({"currentLevel":40,"gem":)";
    const std::string second = R"({"currentLevel":2,"gem":)";
    Stored("PlayerSaveV10", first);
    MakeSaveLoad();
    Relaunch();
    Stored("PlayerSaveV10", second);
    MakeSaveLoad();
    bool named = false;
    for (const auto& r : Trace::Of("log"))
        named |= r["text"].get<std::string>().find("PlayerSaveV10.backup.2") != std::string::npos;
    EXPECT_TRUE(named);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10.backup"), first);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10.backup.2"), second);
    // The same damaged text met again is already kept.
    Stored("PlayerSaveV10", first);
    MakeSaveLoad();
    Relaunch();
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerSaveV10.backup.3"));
}

TEST_F(SaveLoadTest, SpaceBarSaves) {
    SaveLoad* s = MakeSaveLoad();
    s->playerProgress.gem = 5;
    Trace::StartCapture();
    Frames(2);
    EXPECT_EQ(SaveCount(), 0u);
    Engine::Input::PushKeyTap(Engine::KeyCode::Space);
    Frames(1);
    EXPECT_EQ(SaveCount(), 1u);
    Relaunch();
    EXPECT_EQ(MakeSaveLoad()->playerProgress.gem, 5);
}

TEST_F(SaveLoadTest, SpendGemTakesOnlyWhatTheBalanceCovers) {
    struct Case {
        int balance, amount;
        bool spent;
        int after;
    };
    const Case cases[] = {
        {0, 0, true, 0}, {49, 50, false, 49}, {50, 50, true, 0}, {120, 30, true, 90}};
    SaveLoad* s = MakeSaveLoad();
    UiManager* ui = Engine::GameObject::Create("Ui")->AddComponent<UiManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " of " << c.balance);
        s->playerProgress.gem = c.balance;
        ui->StopInvoke();
        Trace::StartCapture();
        EXPECT_EQ(CurrencyManager::SpendGem(c.amount), c.spent);
        EXPECT_EQ(CurrencyManager::gem(), c.after);
        EXPECT_EQ(SaveCount(), c.spent ? 1u : 0u);
        EXPECT_EQ(ui->canLerpGem, c.spent);  // the counter animates only a payment
    }
}

TEST_F(SaveLoadTest, EverySaveStoresTheRecordsAsTheyStandThenWhetherTheyGrowOrShrink) {
    // The texts are written through kept buffers, one shared by both records: a longer text
    // must not be cut, nor a shorter one keep the tail of the one before.
    Stored("PlayerSaveV10", NewProgressJson);
    SaveLoad* s = MakeSaveLoad();
    struct Case {
        int gem, floor, puppets;
        bool owned;
    };
    const Case cases[] = {
        {7, 0, 0, false},
        {2000000000, 123456, 99999999, true},
        {3, 1, 2, false},
        {-5, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gem);
        s->playerProgress.gem = c.gem;
        s->playerProgress.isOwnedThisStoreItem[7] = c.owned;
        s->mergeTowerSave.CurrentFloor = c.floor;
        s->mergeTowerSave.TowerPuppetsAmount.fill(c.puppets);
        s->SaveToJson();
        EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10"), s->playerProgress.ToJson());
        EXPECT_EQ(PlayerPrefs::GetString("MergeContentv1"), s->mergeTowerSave.ToJson());
    }
    const std::string progress = s->playerProgress.ToJson(), merge = s->mergeTowerSave.ToJson();
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSaveV10"), progress);
    EXPECT_EQ(PlayerPrefs::GetString("MergeContentv1"), merge);
}

TEST_F(SaveLoadTest, GainGemSavesAndTheCounterCountsUpToTheBalance) {
    SaveLoad* s = MakeSaveLoad();
    UiManager* ui = Engine::GameObject::Create("Ui")->AddComponent<UiManager>();
    Frames(1);
    Trace::StartCapture();
    CurrencyManager::GainGem(40);
    EXPECT_EQ(s->playerProgress.gem, 40);
    EXPECT_EQ(SaveCount(), 1u);
    Frames(3);
    EXPECT_GT(ui->shownGem(), 0);
    EXPECT_LT(ui->shownGem(), 40);
    Seconds(1.1);
    EXPECT_EQ(ui->shownGem(), 40);
    EXPECT_FALSE(ui->canLerpGem);
}

}  // namespace
