// The settings last across runs, headless through the real buttons: a run that switches the music
// and the shake off in the menu's settings is followed by a run that starts silent and whose bomb
// does not shake the view, while a fresh install's bomb and grenade do.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/flow/CameraShake.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::SourceAssets;
using Engine::Testing::UpfloatBinary;

std::vector<nlohmann::json> RunGame(const std::string& dir, const std::string& name,
                                    const std::string& args, const nlohmann::json& script) {
    {
        std::ofstream out(dir + "/" + name + ".json");
        out << script.dump();
    }
    std::string output;
    const std::string trace = dir + "/" + name + ".jsonl";
    EXPECT_EQ(RunCommand(UpfloatBinary() + " --headless --no-ads " + args + " --script " + dir +
                             "/" + name + ".json --trace " + trace,
                         output),
              0)
        << output;
    std::vector<nlohmann::json> records;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
    return records;
}

nlohmann::json Solution(const std::string& level) {
    std::ifstream in(SourceAssets() + "/solutions/Levels/" + level + ".json");
    return nlohmann::json::parse(in, nullptr, true, true);
}

int MusicStarts(const std::vector<nlohmann::json>& trace) {
    int n = 0;
    for (const auto& r : trace) n += r["kind"] == "sound" && r.value("id", -1) == 0;
    return n;
}

std::vector<float> Shakes(const std::vector<nlohmann::json>& trace) {
    std::vector<float> degrees;
    for (const auto& r : trace)
        if (r["kind"] == "shake") degrees.push_back(r["degrees"].get<float>());
    return degrees;
}

bool Won(const std::vector<nlohmann::json>& trace) {
    for (const auto& r : trace)
        if (r["kind"] == "phase" && r["phase"] == "End") return true;
    return false;
}

TEST(MenuRun, MusicAndShakeSwitchedOffInOneRunStayOffInTheNext) {
    const std::string dir = MakeTempDir("menu-run");
    const std::string data = " --data-dir " + dir + "/data";
    const nlohmann::json settings = nlohmann::json::parse(R"([
        {"at": 1.0, "click": "Canvas/Menu/SettingsButton"},
        {"at": 1.6, "click": "Canvas/Menu/Settings/Panel/MusicRow/Switch"},
        {"at": 1.9, "click": "Canvas/Menu/Settings/Panel/ShakeRow/Switch"},
        {"at": 2.2, "click": "Canvas/Menu/Settings/Panel/CloseButton"}
    ])");
    const auto first = RunGame(dir, "settings", data + " --seconds 3", settings);
    EXPECT_EQ(MusicStarts(first), 1) << "the first run plays the music until it is switched off";

    // The next run on the same install: the bomb level played through, silent and still.
    const auto second = RunGame(dir, "again", data + " --level Levels/L4", Solution("L4"));
    EXPECT_TRUE(Won(second));
    EXPECT_EQ(MusicStarts(second), 0);
    EXPECT_TRUE(Shakes(second).empty());

    // A fresh install shakes at the bomb and at the grenade.
    const auto fresh =
        RunGame(dir, "fresh", " --data-dir " + dir + "/fresh --level Levels/L4", Solution("L4"));
    EXPECT_TRUE(Won(fresh));
    EXPECT_EQ(MusicStarts(fresh), 1);
    const std::vector<float> bomb = Shakes(fresh);
    ASSERT_FALSE(bomb.empty());
    EXPECT_FLOAT_EQ(bomb.front(), CameraShake::Bomb.degrees);
    const auto grenade = RunGame(
        dir, "grenade", " --data-dir " + dir + "/grenade --level Levels/E4", Solution("E4"));
    EXPECT_TRUE(Won(grenade));
    const std::vector<float> blast = Shakes(grenade);
    ASSERT_FALSE(blast.empty());
    EXPECT_FLOAT_EQ(blast.front(), CameraShake::Grenade.degrees);
}

}  // namespace
