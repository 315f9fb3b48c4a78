// The first level played from boot to the win the way a player does: the menu's play button,
// then the level's own solution on the drawn tool button, headless, with no scripted calls.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::SourceAssets;
using Engine::Testing::UpfloatBinary;

TEST(FirstLevelRoad, FromBootThroughThePlayButtonToTheWin) {
    const std::string dir = MakeTempDir("road");
    // The level's solution, moved to after the play button.
    constexpr double PlayAt = 2.0;
    nlohmann::json solution;
    {
        std::ifstream in(SourceAssets() + "/solutions/Levels/L1.json");
        if (!in) GTEST_SKIP() << "the first level has no solution yet";
        solution = nlohmann::json::parse(in, nullptr, true, true);
    }
    nlohmann::json road = nlohmann::json::array();
    road.push_back({{"at", PlayAt}, {"click", "Canvas/Menu/PlayButton"}});
    for (nlohmann::json action : solution) {
        ASSERT_FALSE(action.contains("call")) << "the road is played, not called: " << action;
        action["at"] = action["at"].get<double>() + PlayAt + 0.1;
        road.push_back(action);
    }
    {
        std::ofstream script(dir + "/road.json");
        script << road.dump();
    }
    std::string out;
    ASSERT_EQ(
        RunCommand(UpfloatBinary() + " --headless --no-ads --data-dir " + dir + "/data --script " +
                       dir + "/road.json --seconds 14 --trace " + dir + "/t.jsonl",
                   out),
        0)
        << out;
    std::ifstream trace(dir + "/t.jsonl");
    std::string line;
    std::vector<std::string> phases;
    bool won = false;
    while (std::getline(trace, line)) {
        const nlohmann::json r = nlohmann::json::parse(line);
        if (r["kind"] == "phase") phases.push_back(r["phase"].get<std::string>());
        if (r["kind"] == "publishing" && r.value("op", "") == "levelCompleted" &&
            r.value("level", 0) == 1)
            won = true;
    }
    // The play button starts the level, the character reaches the hole, nothing between.
    const auto game = std::find(phases.begin(), phases.end(), "Game");
    ASSERT_NE(game, phases.end()) << out;
    ASSERT_NE(game + 1, phases.end()) << "the level was not won";
    EXPECT_EQ(*(game + 1), "End");
    EXPECT_TRUE(won);
}

}  // namespace
