// --screenshot: a PNG of one frame, written with no display at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

/// Width and height from a PNG's header, or 0 x 0 when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& png) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(signature, signature + 8, png.begin())) return {0, 0};
    auto be = [&](size_t at) {
        return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
               static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    return {be(16), be(20)};
}

/// The game with no display server in reach: only SDL's offscreen driver can draw.
std::string Headless(const std::string& args) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + UpfloatBinary() + " --data-dir " +
           MakeTempDir("shot") + " " + args;
}

TEST(ScreenshotTest, WritesThePngAtTheWindowSizeWithoutADisplay) {
    struct Case {
        std::string window;
        uint32_t width, height;
    };
    const Case cases[] = {{"", 540, 960}, {"--window 1080x1920", 1080, 1920}, {"--window 800x600", 800, 600}};
    const std::string dir = MakeTempDir("png");
    for (const Case& c : cases) {
        const std::string file = dir + "/shot.png";
        std::string out;
        ASSERT_EQ(RunCommand(Headless("--scene showcase --at 0.5 --screenshot " + file + " " + c.window), out), 0)
            << c.window << ": " << out;
        EXPECT_EQ(PngSize(ReadBytes(file)), std::make_pair(c.width, c.height)) << c.window;
    }
}

TEST(ScreenshotTest, TheSameMomentGivesTheSamePicture) {
    // Frames before --at replay exactly as headless frames, so particles and motion agree.
    const std::string dir = MakeTempDir("same");
    std::string out;
    for (const char* name : {"a", "b"})
        ASSERT_EQ(RunCommand(Headless("--scene showcase --at 0.7 --screenshot " + dir + "/" + name + ".png"), out), 0) << out;
    ASSERT_EQ(RunCommand(Headless("--scene showcase --at 0.2 --screenshot " + dir + "/c.png"), out), 0) << out;
    const auto a = ReadBytes(dir + "/a.png"), b = ReadBytes(dir + "/b.png"), c = ReadBytes(dir + "/c.png");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c) << "the sparkles move between 0.2 s and 0.7 s";
}

TEST(ScreenshotTest, AnUnwritableFileIsAnErrorNotASilentSuccess) {
    std::string out;
    const std::string file = MakeTempDir("bad") + "/no/such/folder/shot.png";
    EXPECT_EQ(RunCommand(Headless("--scene showcase --screenshot " + file), out), 1) << out;
    EXPECT_NE(out.find("cannot write the screenshot"), std::string::npos) << out;
}

TEST(ScreenshotTest, QuittingBeforeTheFrameIsAnErrorNotASilentSuccess) {
    // Told to stop (here by a signal, which SDL turns into a quit) long before --at comes.
    std::string out;
    const std::string file = MakeTempDir("quit") + "/shot.png";
    const int code = RunCommand("(" + Headless("--scene showcase --at 100000 --screenshot " + file) +
                                    " & pid=$!; sleep 3; kill -TERM $pid; wait $pid)",
                                out);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("no screenshot was written"), std::string::npos) << out;
    EXPECT_TRUE(ReadBytes(file).empty());
}

}  // namespace
}  // namespace Engine::Testing
