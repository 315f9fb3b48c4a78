// A won level's way on, played the way a player does, headless with the advertisement stand-ins:
// the menu's play button, the second level's solution (it picks up a gem), the reward wheel's
// video, the skin bar declined, and the next level from the menu. The trace and the stored
// records tell what it did.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/PlayerProgress.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::SourceAssets;
using Engine::Testing::UpfloatBinary;

constexpr const char* WheelButton = "Canvas/EndGame/FirstSection/Wheel/MultiplyButton";
constexpr const char* BarDecline = "Canvas/EndGame/SecondSection/Panel/Decline";

/// A level's solution, read from the source tree.
nlohmann::json Solution(const std::string& level) {
    std::ifstream in(SourceAssets() + "/solutions/Levels/" + level + ".json");
    if (!in) return nlohmann::json::array();
    return nlohmann::json::parse(in, nullptr, true, true);
}

/// Appends a solution played from `at`; returns when its last action is done.
double Play(nlohmann::json& road, const nlohmann::json& solution, double at) {
    double last = at;
    for (nlohmann::json action : solution) {
        EXPECT_FALSE(action.contains("call")) << "the road is played, not called: " << action;
        action["at"] = action["at"].get<double>() + at;
        last = std::max(last, action["at"].get<double>() + 0.5);
        road.push_back(action);
    }
    return last;
}

TEST(LevelEndRoad, TheWheelsVideoTheBarDeclinedAndTheNextLevelFromTheMenu) {
    const std::string dir = MakeTempDir("endroad");
    // A player who has won the first level (it has no gem on its solution's way, so its screen
    // offers only the prompt to go on): the menu stands on the second.
    {
        PlayerProgress progress;
        progress.currentLevel = 1;
        std::string error;
        std::filesystem::create_directories(dir + "/data");
        Engine::PlayerPrefs::Close();
        ASSERT_TRUE(Engine::PlayerPrefs::Open(dir + "/data", error)) << error;
        Engine::PlayerPrefs::SetString("PlayerSaveV10", progress.ToJson());
        ASSERT_TRUE(Engine::PlayerPrefs::Save(error)) << error;
        Engine::PlayerPrefs::Close();
    }
    const nlohmann::json solution = Solution("L2");
    ASSERT_FALSE(solution.empty());
    // A solution wins within 2 s of its last action; the screen shows 0.9 s after the win and the
    // wheel stops 2 s later. The stand-ins' videos last 5 s.
    nlohmann::json road = nlohmann::json::array();
    road.push_back({{"at", 2.0}, {"click", "Canvas/Menu/PlayButton"}});
    const double t = Play(road, solution, 2.1);
    const double multiplyAt = t + 5.5, declineAt = multiplyAt + 7.5, playAt = declineAt + 2;
    road.push_back({{"at", multiplyAt}, {"click", WheelButton}});
    road.push_back({{"at", declineAt}, {"click", BarDecline}});
    road.push_back({{"at", playAt}, {"click", "Canvas/Menu/PlayButton"}});
    {
        std::ofstream script(dir + "/road.json");
        script << road.dump();
    }
    std::string out;
    ASSERT_EQ(RunCommand(UpfloatBinary() + " --headless --data-dir " + dir + "/data --script " +
                             dir + "/road.json --seconds " + std::to_string(playAt + 1.5) +
                             " --trace " + dir + "/t.jsonl",
                         out),
              0)
        << out;

    std::ifstream trace(dir + "/t.jsonl");
    std::string line;
    std::vector<std::string> phases;
    std::vector<nlohmann::json> stats, opened, started;
    double endAt = -1;  // the last win
    while (std::getline(trace, line)) {
        const nlohmann::json r = nlohmann::json::parse(line);
        if (r["kind"] == "phase") {
            phases.push_back(r["phase"].get<std::string>());
            if (r["phase"] == "End") endAt = r["t"].get<double>();
        }
        if (r["kind"] == "stat") stats.push_back(r);
        // An opening, not the result that comes back for it.
        if (r["kind"] == "channel" && r.value("op", "") == "open" && !r.contains("result"))
            opened.push_back(r);
        if (r["kind"] == "publishing" && r.value("op", "") == "levelStarted") started.push_back(r);
    }
    ASSERT_GT(endAt, 0) << "the level was not won\n" << out;
    ASSERT_LT(endAt + 2.9, multiplyAt) << "the road's wheel press comes before the wheel stops";

    // The level won, left through the menu, and the next one started.
    EXPECT_EQ(phases, (std::vector<std::string>{"Game", "End", "Menu", "Game"})) << out;

    // The wheel's video was opened and paid; no win interstitial on the multiplier's way.
    auto placements = [&](const std::string& p) {
        return std::count_if(opened.begin(), opened.end(), [&](const nlohmann::json& r) {
            return r.value("placement", "") == p;
        });
    };
    EXPECT_EQ(placements("double_mfzs"), 1);
    EXPECT_EQ(placements("level_win"), 0);

    nlohmann::json report, nextStart;
    for (const auto& r : stats) {
        if (r.value("name", "") == "self_inGame") report = r["params"];
        if (r.value("api", "") == "levelStart") nextStart = r;
    }
    EXPECT_EQ(report,
              (nlohmann::json{
                  {"level", "2"}, {"restart", "0"}, {"skip", "0"}, {"double", "1"}, {"pig", "0"}}));
    EXPECT_EQ(nextStart.value("level", ""), "2") << "the third level starts from the menu";
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().value("level", 0), 3);

    // The stored progress: one level on, the level's gems times the wheel, a tenth of the bar.
    Engine::PlayerPrefs::Close();
    std::string error;
    ASSERT_TRUE(Engine::PlayerPrefs::Open(dir + "/data", error)) << error;
    const nlohmann::json saved =
        nlohmann::json::parse(Engine::PlayerPrefs::GetString("PlayerSaveV10", "{}"));
    Engine::PlayerPrefs::Close();
    EXPECT_EQ(saved.value("currentLevel", -1), 2);
    EXPECT_EQ(saved.value("currentSkinProgression", -1), 10);
    EXPECT_EQ(saved.value("skinToUnlockViaLevelEndProgression", -1), 1);
    const int gems = saved.value("gem", -1);
    EXPECT_GT(gems, 40) << "the level's 40 gems and the wheel's extra";
    EXPECT_EQ(gems % 40, 0) << "a whole multiple of the level's gems";
}

}  // namespace
