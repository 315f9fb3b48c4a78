/*
 * Runs the built game as a separate process through the shell and judges it by its exit code, its
 * printed output and its trace file. The tests cover the shape of trace lines, the refusal of bad
 * arguments, and the order of scene loads and first frames in a windowed run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

// Gives each command its own data directory. The arguments are pasted into a shell command
// unquoted, so quotes inside them are the shell's to read: \"\" in a case below passes an empty
// argument.
std::string Upfloat(const std::string& args) {
    return UpfloatBinary() + " --data-dir " + MakeTempDir("cli") + " " + args;
}

TEST(CliTest, HeadlessRunPrintsValidTraceLines) {
    std::string out;
    // stderr is folded into the output, so ask for the trace in a file.
    std::string dir = MakeTempDir("trace");
    int code = RunCommand(Upfloat("--headless --seconds 1 --trace " + dir + "/t.jsonl"), out);
    ASSERT_EQ(code, 0) << out;
    std::string text;
    ASSERT_EQ(RunCommand("cat " + dir + "/t.jsonl", text), 0);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // With exceptions off, a broken line yields a discarded value, and the assertion can print
        // the line.
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        EXPECT_TRUE(j.contains("t") && j["t"].is_number()) << line;
        EXPECT_TRUE(j.contains("frame") && j["frame"].is_number_integer()) << line;
        EXPECT_TRUE(j.contains("kind") && j["kind"].is_string()) << line;
        ++count;
    }
    // An empty trace would pass the loop without a single check.
    EXPECT_GT(count, 0);
}

// Each case pairs arguments with a fragment the output must contain, so wording around the
// fragment may change freely. The exit code must be exactly 2, which tells a refusal from a crash
// or another failure.
TEST(CliTest, BadArgumentsExitTwoWithOneMessage) {
    struct Case {
        std::string args;
        std::string message;
    };
    std::string dir = MakeTempDir("bad");
    {
        // The script is well-formed JSON with an unknown action, so the refusal must come from
        // checking the action and not from the parser.
        std::string ignored;
        RunCommand("printf '[{\"at\": 1, \"jump\": [0, 0]}]' > " + dir + "/bad.json", ignored);
    }
    const Case cases[] = {
        {"--headless --no-such-flag", "no-such-flag"},
        {"--headless --seconds -3", "seconds"},
        {"--headless --seconds 1e30", "seconds"},
        {"--headless --seconds 1 --frames 3", "excludes"},
        {"--headless --script " + dir + "/bad.json", "unknown action \"jump\""},
        {"--headless --scene 99 --seconds 0", "--scene 99"},
        {"--headless --scene nowhere --seconds 0", "no scene of that name in the build list (boot, game"},
        {"--headless --variant V12=1", "V11, V13, V19 or V20"},
        {"--headless --variant V13=three", "'three'"},
        {"--headless --device-id \"\"", "--device-id"},
        {"--window 540", "--window must be WIDTHxHEIGHT such as 540x960, got '540'"},
        {"--window 540x960x2", "got '540x960x2'"},
        {"--window 540*960", "got '540*960'"},
        {"--window 32x960", "each side must be from 64 to 8192 pixels"},
        {"--window 540x-960", "each side must be from 64 to 8192 pixels"},
        {"--screenshot out.png --at -1", "--at"},
        {"--at 2", "--at requires --screenshot"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommand(Upfloat(c.args), out), 2) << c.args << ": " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    }
}

TEST(CliTest, AWindowTellsTheTraceWhenEachScenesFirstFrameIsOnScreen) {
    // The boot benchmark times a start to the menu's first frame on screen by this line.
    const std::string dir = MakeTempDir("shown");
    std::ifstream in(SourceAssets() + "/settings/services.json");
    // The last argument lets the parser skip comments, which the settings file may contain.
    nlohmann::json services = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_TRUE(services.contains("publishing"));
    services["publishing"]["readyAfterSeconds"] = 0;  // the game scene follows the boot at once
    std::ofstream(dir + "/services.json") << services.dump();
    std::string out;
    // There is no --headless here: a real window is opened on SDL's offscreen driver, so no
    // display is needed.
    ASSERT_EQ(RunCommand("SDL_VIDEODRIVER=offscreen " +
                             Upfloat("--services " + dir + "/services.json --frames 6 --trace " +
                                     dir + "/t.jsonl"),
                         out),
              0)
        << out;
    std::ifstream trace(dir + "/t.jsonl");
    std::vector<std::string> seen;  // scene loads and first frames on screen, in order
    std::string line;
    while (std::getline(trace, line)) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        // The empty default lets records without these keys pass by.
        if (j.value("kind", "") == "scene") seen.push_back("load " + j.value("name", ""));
        if (j.value("kind", "") == "log" &&
            j.value("text", "").find("first frame") != std::string::npos)
            seen.push_back(j.value("text", ""));
    }
    // Comparing the whole list also catches a repeated line, an extra scene, or a first frame
    // reported before its scene has loaded.
    const std::vector<std::string> expected = {"load boot", "scene 'boot': first frame on screen",
                                               "load game", "scene 'game': first frame on screen"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace Engine::Testing
