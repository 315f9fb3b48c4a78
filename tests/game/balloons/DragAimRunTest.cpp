// The drag-aim controls chosen on the command line, played headless by the game itself.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::UpfloatBinary;

// Runs the game program as a separate process with a scripted pair of taps and judges it by its
// exit code, its output and the sound lines in its trace. Count adds one for each trace line that
// contains the text, however often it occurs there.
int Count(const std::string& path, const std::string& what) {
    std::ifstream trace(path);
    std::string line;
    int n = 0;
    while (std::getline(trace, line)) n += line.find(what) != std::string::npos;
    return n;
}

TEST(DragAimHeadless, ATouchOnTheCrateAttachesABalloonThatATouchOnItPops) {
    const std::string dir = MakeTempDir("dragaim");
    {
        // The crate, then where its balloon floats a moment later (a metre above it).
        std::ofstream script(dir + "/play.json");
        // The stream closes at the end of this block, which puts the whole script on disk before
        // the program is started.
        script << R"([{"at": 0.2, "click": "Canvas/StartButton"},
                      {"at": 0.5, "tapWorld": [-1.9, -4.3, -0.45]},
                      {"at": 0.65, "tapWorld": [-1.9, -3.3, -0.45]}])";
    }
    struct Case {
        const char* placement;
        int pops;
    };
    // Both placements play the same script, so the difference in pops comes from the placement
    // alone. Each run has its own data directory and trace, which keeps saved progress and records
    // apart.
    for (const Case c : {Case{"drag-aim", 1}, Case{"tools", 0}}) {
        const std::string trace = dir + "/" + c.placement + ".jsonl";
        std::string out;
        ASSERT_EQ(RunCommand(UpfloatBinary() + " --headless --scene balloons --placement " +
                                 c.placement + " --data-dir " + dir + "/" + c.placement +
                                 " --script " + dir + "/play.json --seconds 1.2 --trace " + trace,
                             out),
                  0)
            << out;
        EXPECT_EQ(Count(trace, "\"kind\":\"sound\",\"id\":7"), c.pops) << c.placement;
    }
}

TEST(DragAimHeadless, AnUnknownPlacementIsRefused) {
    std::string out;
    // A refusal gives exit code 2 and names the option in the output; the single frame keeps the
    // run short should the value ever be accepted.
    EXPECT_EQ(RunCommand(UpfloatBinary() + " --headless --placement swipe --frames 1", out), 2);
    EXPECT_NE(out.find("--placement"), std::string::npos) << out;
}

}  // namespace
