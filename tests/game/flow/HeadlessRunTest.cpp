// The game binary played headless by a script of calls: the trace shows the order of effects of
// a level's life, and the progress carries over to the next run.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::UpfloatBinary;
using Strings = std::vector<std::string>;

/// Runs the game scene headless with `script`; returns the effects as short lines.
Strings Play(const std::string& dataDir, const std::string& script) {
    const std::string dir = MakeTempDir("run");
    { std::ofstream(dir + "/script.json") << script; }
    std::string output;
    const int code =
        RunCommand(UpfloatBinary() + " --headless --scene 1 --no-ads --data-dir " + dataDir +
                       " --script " + dir + "/script.json --trace " + dir + "/trace.jsonl",
                   output);
    EXPECT_EQ(code, 0) << output;
    Strings out;
    std::ifstream in(dir + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto r = nlohmann::json::parse(line);
        const std::string kind = r["kind"];
        if (kind == "phase")
            out.push_back("phase " + r["phase"].get<std::string>());
        else if (kind == "publishing" && r.contains("op") && r.contains("level"))
            out.push_back(r["op"].get<std::string>() + " " + std::to_string(r["level"].get<int>()));
        else if (kind == "save")
            out.push_back("save " + r["keys"].dump());
        else if (kind == "stat" && r["api"] == "levelFinish")
            out.push_back("final " + r["level"].get<std::string>());
        else if (kind == "log" && r["text"].get<std::string>().find("script") != std::string::npos)
            out.push_back("log " +
                          r["text"].get<std::string>());  // a call that did not reach its handler
    }
    return out;
}

TEST(HeadlessRun, ScriptedCallsPlayTheLevelLifeInOrder) {
    const std::string data = MakeTempDir("data");
    const Strings first = Play(data, R"([
        {"at": 0.5, "call": "GameManager.StartLevel"},
        {"at": 1.0, "call": "GameManager.OnClickRestart"},
        {"at": 1.5, "call": "GameManager.PlayerTouchedTheEnd"},
        {"at": 2.0, "call": "GameManager.OnClickNextLevel"},
        {"at": 2.5, "call": "GameManager.StartLevel"},
        {"at": 3.0, "call": "GameManager.SkipThisLevel"}
    ])");
    const std::string both = R"(save ["PlayerSaveV10","MergeContentv1"])";
    EXPECT_EQ(first, (Strings{
                         R"(save ["PlayerSaveV10"])",
                         R"(save ["MergeContentv1"])",  // first run, before any frame
                         both,                          // the shop configures its store
                         "levelStarted 1",
                         "phase Game",  //
                         "levelFailed 1",
                         both /* gems taken back */,
                         both,
                         "levelStarted 1",
                         "phase Game",
                         "levelCompleted 1",
                         both,
                         "phase End",
                         "final 1",  //
                         both,
                         "phase Menu",  //
                         "levelStarted 2",
                         "phase Game",  //
                         "levelCompleted 2",
                         both,
                         "levelStarted 3",
                         "phase Game",
                         R"(save ["AppData"])",  // the app settings, as the app quits
                     }));
    // The next launch goes on from the saved counter.
    const Strings second = Play(data, R"([{"at": 0.5, "call": "GameManager.StartLevel"}])");
    EXPECT_EQ(second, (Strings{both /* the shop's store */, "levelStarted 3", "phase Game",
                               R"(save ["AppData"])"}));
}

}  // namespace
