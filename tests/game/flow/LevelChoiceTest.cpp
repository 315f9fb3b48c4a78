// --level: a catalogue level opened as if reached and started at once, its script counted from
// its start, the saved progress left as it was.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/LevelChoice.h"
#include "tests/support/GameFlowFixture.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::UpfloatBinary;
using Records = std::vector<nlohmann::json>;

// One finished run of the game: its exit code, the text it printed, and its trace with one parsed
// JSON object for each line.
struct RunResult {
    int code = 0;
    std::string output;
    Records trace;
};

// Makes its own directory for the trace and script on every call, while the data directory comes
// in through `args`, so two runs can share a save without sharing a trace. The exit code is handed
// back instead of being checked here, because some tests expect a refusal.
RunResult Upfloat(const std::string& args, const std::string& script = "") {
    const std::string dir = MakeTempDir("level");
    std::string line = UpfloatBinary() + " --headless --trace " + dir + "/trace.jsonl " + args;
    if (!script.empty()) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the game is launched to read it.
        std::ofstream(dir + "/script.json") << script;
        line += " --script " + dir + "/script.json";
    }
    RunResult run;
    run.code = RunCommand(line, run.output);
    std::ifstream in(dir + "/trace.jsonl");
    // If the run wrote no trace file, the first getline fails and the trace stays empty.
    for (std::string text; std::getline(in, text);)
        run.trace.push_back(nlohmann::json::parse(text));
    return run;
}

// Gives the time `t` of the first record that matches, or -1 if there is none, so callers test `>=
// 0` for presence and `== -1` for absence. `contains` has to come before `r[field]`, since reading
// a missing key of a const JSON object is undefined.
double FirstTime(const Records& trace, const std::string& kind, const std::string& field,
                 const std::string& value) {
    for (const auto& r : trace)
        if (r["kind"] == kind && r.contains(field) && r[field] == value)
            return r["t"].get<double>();
    return -1;
}

TEST(LevelChoiceRun, StartsTheLevelAsIfReachedCountsTheScriptFromItsStartAndKeepsTheSave) {
    const std::string data = MakeTempDir("data");
    const RunResult chosen = Upfloat("--data-dir " + data + " --level Levels/L3",
                                     R"([{"at": 0.5, "call": "GameManager.PlayerTouchedTheEnd"}])");
    ASSERT_EQ(chosen.code, 0) << chosen.output;
    const double game = FirstTime(chosen.trace, "phase", "phase", "Game");
    const double end = FirstTime(chosen.trace, "phase", "phase", "End");
    // Both times must be real before they are subtracted: two missing phases would give -1 - -1 =
    // 0, which says nothing about the script's clock.
    ASSERT_GE(game, 0);
    ASSERT_GE(end, 0);
    EXPECT_NEAR(end - game, 0.5, 1.5 / 60) << "script time 0 is the level's start";
    EXPECT_EQ(FirstTime(chosen.trace, "phase", "phase", "Menu"), -1) << "no menu in between";
    bool started3 = false;
    // `value` supplies an empty op for publishing records that have none, and `level` is read only
    // once the op is known to be levelStarted.
    for (const auto& r : chosen.trace)
        started3 |=
            r["kind"] == "publishing" && r.value("op", "") == "levelStarted" && r["level"] == 3;
    EXPECT_TRUE(started3) << "the third level, counter 2";

    // The next ordinary launch still starts from the stored counter.
    const RunResult next = Upfloat("--data-dir " + data + " --seconds 3",
                                   R"([{"at": 2.0, "call": "GameManager.StartLevel"}])");
    ASSERT_EQ(next.code, 0) << next.output;
    // The published number is the counter plus one. Had the first run stored the counter 2 of
    // Levels/L3, a start here would report 3 instead of 1.
    for (const auto& r : next.trace) {
        if (r["kind"] == "publishing" && r.value("op", "") == "levelStarted") {
            EXPECT_EQ(r["level"], 1);
        }
    }
}

TEST(LevelChoiceRun, NoAdvertisementsUnlessAskedFor) {
    struct Case {
        const char* flags;
        bool banner;
    };
    // The flags carry their own leading space because they are appended straight after `--seconds
    // 6`. The comparison below works both ways: the banner must load with `--ads` and must be
    // absent without it.
    for (const Case& c : {Case{"", false}, Case{" --ads", true}}) {
        SCOPED_TRACE(c.flags);
        const RunResult run = Upfloat("--data-dir " + MakeTempDir("data") +
                                      " --level Levels/L1 --seconds 6" + c.flags);
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(FirstTime(run.trace, "mediation", "event", "bannerLoaded") >= 0, c.banner);
    }
}

TEST(LevelChoiceRun, BadChoicesAreRefusedWithAMessage) {
    struct Case {
        const char* level;
        const char* says;
    };
    // The first three fail on the form of the path, the third although it begins with an accepted
    // folder. Levels/L404 is well formed and fails only because no such template exists.
    const Case cases[] = {
        {"L1", "expected Levels/NAME, NewBonuses/NAME or BonusLevels/NAME"},
        {"Prefabs/Hole", "expected Levels/NAME, NewBonuses/NAME or BonusLevels/NAME"},
        {"Levels/../NewBonuses/B1", "expected Levels/NAME, NewBonuses/NAME or BonusLevels/NAME"},
        {"Levels/L404", "no such template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const RunResult run =
            Upfloat(std::string("--data-dir ") + MakeTempDir("data") + " --level " + c.level);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    const RunResult ads = Upfloat("--data-dir " + MakeTempDir("data") + " --ads");
    EXPECT_EQ(ads.code, 2) << "--ads belongs to --level";
}

}  // namespace

namespace GameFlowTesting {
namespace {

// The requested level is static state of LevelChoice, outside the fixture's world, so it is
// cleared here or it would carry over into the next case or test.
class LevelChoiceScene : public GameFlow {
protected:
    void TearDown() override {
        LevelChoice::Clear();
        GameFlow::TearDown();
    }
};

TEST_F(LevelChoiceScene, BonusTemplatesAreReachedAtTheirCounters) {
    struct Case {
        const char* path;
        int counter;
    };
    // The catalogue grows, so the first template's second turn comes from its size.
    OpenGameScene();
    // This scene is opened without a request, only to read the catalogue's size, and is torn down
    // before the first case. At least six entries are needed because B6 is among the cases.
    const int bonuses = static_cast<int>(gm().newBonusLevelNumbers.size());
    ASSERT_GE(bonuses, 6);
    TearDown();
    SetUp();
    // The bonus before counter 5 is the second template, the sixth comes at 25 and the first
    // again once every template has had its turn; a bonus-testing template is played with the
    // switch on, at its own index.
    const Case cases[] = {{"NewBonuses/B2", 5},           {"NewBonuses/B6", 25},
                          {"NewBonuses/B1", 5 * bonuses}, {"Levels/L2", 1},
                          {"BonusLevels/T1", 0},          {"BonusLevels/T2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        // The request has to precede OpenGameScene, which is where the choice is taken up; one
        // frame later the level is already being played.
        ASSERT_TRUE(LevelChoice::Request(c.path, error)) << error;
        OpenGameScene();
        Frames(1);
        EXPECT_EQ(gm().currentGamePhase, GamePhase::Game);
        EXPECT_EQ(progress().currentLevel, c.counter);
        EXPECT_EQ(LevelName(), std::string(c.path).substr(std::string(c.path).find('/') + 1));
        // `rfind(prefix, 0)` can match only at position 0, so it asks whether the path starts with
        // the prefix. BonusLevels/T1 contains "Levels/" further in and still counts as a bonus
        // level.
        EXPECT_EQ(gm().isBonusLevel, std::string(c.path).rfind("Levels/", 0) != 0);
        EXPECT_EQ(gm().isTestingBonusLevels, std::string(c.path).rfind("BonusLevels/", 0) == 0);
        TearDown();  // a fresh world and data dir for the next case
        SetUp();
    }
}

TEST_F(LevelChoiceScene, ALevelOutsideTheCatalogueIsAFaultAndNothingStarts) {
    std::string error;
    // The request itself is accepted; the fault shows only after the scene has opened, and it
    // names the list that was searched.
    ASSERT_TRUE(LevelChoice::Request("NewBonuses/B99", error)) << error;
    OpenGameScene();
    Frames(2);
    EXPECT_NE(LevelChoice::fault().find("newBonusLevelNumbers"), std::string::npos)
        << LevelChoice::fault();
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Menu);
    EXPECT_EQ(progress().currentLevel, 0);
}

}  // namespace
}  // namespace GameFlowTesting
