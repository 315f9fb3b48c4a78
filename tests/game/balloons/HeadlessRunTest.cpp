// The balloons scene played headless by the game itself: a scripted drag attaches a balloon,
// the restart pops it.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::UpfloatBinary;

TEST(BalloonsHeadless, AnAimedBalloonPullsAPropAndTheRestartPopsIt) {
    const std::string dir = MakeTempDir("balloons");
    {
        std::ofstream script(dir + "/play.json");
        script << R"([{"at": 0.2, "click": "Canvas/StartButton"},
                      {"at": 0.5, "aim": {"tool": "up", "at": [-1.9, -4.3, -0.45], "seconds": 0.3}},
                      {"at": 1.5, "click": "Canvas/RestartButton"}])";
    }
    std::string out;
    ASSERT_EQ(RunCommand(UpfloatBinary() + " --headless --scene balloons --data-dir " + dir +
                             "/data --script " + dir + "/play.json --seconds 2 --trace " + dir +
                             "/t.jsonl",
                         out),
              0)
        << out;
    std::ifstream trace(dir + "/t.jsonl");
    std::string line, kinds;
    int phases = 0, selected = 0, popped = 0;
    while (std::getline(trace, line)) {
        phases += line.find("\"phase\":\"Game\"") != std::string::npos;
        selected += line.find("\"kind\":\"sound\",\"id\":5") != std::string::npos;
        popped += line.find("\"kind\":\"sound\",\"id\":7") != std::string::npos;
    }
    EXPECT_EQ(phases, 2);    // the start and the restart
    EXPECT_EQ(selected, 1);  // the up button, pressed by the drag
    EXPECT_EQ(popped, 1);    // the crate's balloon, at the restart
}

}  // namespace
