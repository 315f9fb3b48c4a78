// The same headless play in an ordinary build and in a "sucai" build: the trace's channel records
// show what each asked of the channel SDK.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::UpfloatBinary;
using Strings = std::vector<std::string>;

struct Played {
    Strings asks;    ///< "op placement" of every channel record that is not a result
    Strings custom;  ///< custom statistics events
    int levelStarts = 0;
    bool appDataSavedLast = false;
};

Played Play(const std::string& channelFlag) {
    const std::string dir = MakeTempDir("channel-run");
    // A level played and won, back to the menu, then the back key and "继续游戏" on the exit panel.
    {
        std::ofstream(dir + "/script.json") << R"([
        {"at": 0.5, "call": "GameManager.StartLevel"},
        {"at": 1.0, "call": "GameManager.PlayerTouchedTheEnd"},
        {"at": 1.5, "call": "GameManager.OnClickNextLevel"},
        {"at": 2.0, "key": "escape"},
        {"at": 6.0, "click": "SDKUseUI/ExitPanel/Card/StayButton"}
    ])";
    }
    std::string output;
    const int code = RunCommand(UpfloatBinary() + " --headless --scene 1 --seconds 7 " +
                                    channelFlag + " --data-dir " + dir + " --script " + dir +
                                    "/script.json --trace " + dir + "/trace.jsonl",
                                output);
    EXPECT_EQ(code, 0) << output;
    Played run;
    std::ifstream in(dir + "/trace.jsonl");
    std::string lastKind;
    nlohmann::json last;
    for (std::string line; std::getline(in, line);) {
        const auto r = nlohmann::json::parse(line);
        const std::string kind = r["kind"];
        if (kind == "channel" && !r.contains("result"))
            run.asks.push_back(
                r["op"].get<std::string>() +
                (r.contains("placement") ? " " + r["placement"].get<std::string>() : ""));
        if (kind == "stat" && r["api"] == "custom") run.custom.push_back(r["name"]);
        if (kind == "stat" && r["api"] == "levelStart") ++run.levelStarts;
        last = r;
    }
    run.appDataSavedLast =
        last["kind"] == "save" && last["keys"] == nlohmann::json::array({"AppData"});
    return run;
}

TEST(ChannelRun, ASucaiBuildAsksTheChannelForNoAdvertisement_AnOrdinaryBuildForEachPlacement) {
    const Played ordinary = Play("");
    const Played sucai = Play("--channel sucai");
    EXPECT_EQ(ordinary.asks, (Strings{
                                 "open banner",                     // the screens, at start
                                 "openNativeWhenReady mini_video",  // the menu, at start
                                 "close mini_video",                // the level
                                 "close banner",  // the level-end screen's native advertisement
                                 "openNative load_msg",
                                 "openNativeWhenReady mini_video",  // the menu again
                                 "open banner",  // the level-end screen left by a call
                                 "close load_msg",
                                 "open exit_game",  // the back key
                                 "close mini_video",
                                 "close banner",  // the exit panel's native advertisement
                                 "openNative load_msg",
                                 "open banner",  // back to the game
                                 "close load_msg",
                             }));
    EXPECT_EQ(sucai.asks, Strings{});
    // Everything else goes on alike: the level's statistics, and the settings saved at the end.
    EXPECT_EQ(ordinary.levelStarts, 1);
    EXPECT_EQ(sucai.levelStarts, 1);
    EXPECT_EQ(ordinary.custom, sucai.custom);
    EXPECT_TRUE(ordinary.appDataSavedLast);
    EXPECT_TRUE(sucai.appDataSavedLast);
}

}  // namespace
