// The shadow quality setting: what the settings file may say, what a bad one is told, and that
// every size and filter still draws the shadow.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

// The Rec. 709 weights add up to 1, so the result stays within 0..255. They are applied to the
// pixel values as read, which is enough to compare two greys.
float Luminance(Rgb p) {
    return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
}

TEST(RenderQualityTest, ReadsSizeAndFilterAndKeepsTheDefaultOfAMissingField) {
    RenderQuality q;
    std::string error;
    ASSERT_TRUE(RenderQuality::FromText(
        R"({"shadowMapSize": 2048, "shadowFilter": "soft16", "levelOfDetail": false})",
        "render.json", q, error))
        << error;
    EXPECT_FALSE(q.levelOfDetail);
    EXPECT_EQ(q.shadowMapSize, 2048);
    EXPECT_EQ(q.shadowFilter, ShadowFilter::Soft16);
    EXPECT_EQ(q.FilterTaps(), 4);
    EXPECT_FLOAT_EQ(q.TapSpacing(), 1.25f);  // the reference edge, unchanged

    RenderQuality partial;
    ASSERT_TRUE(
        RenderQuality::FromText(R"({"shadowFilter": "hard"})", "render.json", partial, error));
    // Compared with a fresh object instead of a number, so the default can change without touching
    // this test.
    EXPECT_EQ(partial.shadowMapSize, RenderQuality{}.shadowMapSize);
    EXPECT_EQ(partial.FilterTaps(), 1);
    EXPECT_TRUE(partial.levelOfDetail);

    // A smaller map spreads its fewer taps wider, so the penumbra keeps its width in the world.
    RenderQuality cheap;
    cheap.shadowMapSize = 1024;
    cheap.shadowFilter = ShadowFilter::Soft4;
    // Soft16 has 4 taps across, so three gaps of 1.25 texels span 3.75 of 2048. Soft4 has to cover
    // that width in a single gap, which makes its spacing 1.875 texels at 1024.
    EXPECT_FLOAT_EQ(cheap.TapSpacing() / 1024.0f, 3.0f * 1.25f / 2048.0f);
}

TEST(RenderQualityTest, ABadFileIsNamedAndChangesNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"shadowMapSize": 1000})",
         "render.json: shadowMapSize: expected 256, 512, 1024, 2048 or 4096, got 1000"},
        {R"({"shadowMapSize": 128})", "got 128"},
        {R"({"shadowMapSize": 8192})", "got 8192"},
        {R"({"shadowMapSize": 1024.5})", "got 1024.5"},
        {R"({"shadowMapSize": "1024"})", "shadowMapSize: expected"},
        {R"({"shadowFilter": "pcf"})",
         "render.json: shadowFilter: expected \"hard\", \"soft4\" or \"soft16\", got \"pcf\""},
        {R"({"shadowFilter": 4})", "shadowFilter: expected"},
        {R"({"shadowSize": 1024})", "render.json: unknown field \"shadowSize\""},
        {R"({"levelOfDetail": "yes"})",
         "render.json: levelOfDetail: expected true or false, got \"yes\""},
        {R"([1024])", "render.json: not a JSON object"},
        {R"({"shadowMapSize": )", "render.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case asks for 512 or hard, so a value written or reset before the error was found
        // would show up below.
        RenderQuality q;
        q.shadowMapSize = 512;
        q.shadowFilter = ShadowFilter::Hard;
        std::string error;
        EXPECT_FALSE(RenderQuality::FromText(c.text, "render.json", q, error));
        // Matched as a part of the error, so the shorter cases pin down only the piece that
        // matters to them.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(q.shadowMapSize, 512);
        EXPECT_EQ(q.shadowFilter, ShadowFilter::Hard);
    }
}

TEST(RenderQualityTest, TheShippedSettingsLoad) {
    // Load replaces settings that the whole process shares, so the ones in force are kept here and
    // put back at the end.
    const RenderQuality before = RenderQuality::Current();
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    std::string error;
    ASSERT_TRUE(RenderQuality::Load(error)) << error;
    EXPECT_GE(RenderQuality::Current().shadowMapSize, 256);
    RenderQuality::SetCurrent(before);
}

class ShadowQualityTest : public RenderTest {
protected:
    // The test leaves its own settings and a window opened under them. The suite opens its window
    // just once, so the defaults are restored here and a new window is opened for whatever test
    // follows. The settings go first, so that the new context starts out with them.
    void TearDown() override {
        RenderTest::TearDown();
        RenderQuality::SetCurrent({});
        Window::Close();
        OpenWindow(false);
    }
};

TEST_F(ShadowQualityTest, EverySizeAndFilterDarkensTheFloorUnderABox) {
    struct Case {
        int size;
        ShadowFilter filter;
    };
    for (const Case c : {Case{256, ShadowFilter::Hard}, Case{1024, ShadowFilter::Soft4},
                         Case{4096, ShadowFilter::Soft16}}) {
        SCOPED_TRACE(std::to_string(c.size) + " texels, " +
                     std::to_string(static_cast<int>(c.filter)));
        RenderQuality q;
        q.shadowMapSize = c.size;
        q.shadowFilter = c.filter;
        // Set before the window is opened again, so anything the new context prepares from the
        // settings already has this round's size and filter.
        RenderQuality::SetCurrent(q);
        Window::Close();
        OpenWindow(false);
        // The fixture's SetUp did this for the suite's window only; each window opened here needs
        // it again.
        Window::SyncScreen();
        // Paired with the TearDown at the end of the round, so that one round's floor, box and sun
        // do not carry over into the next.
        TestWorld::SetUp();
        ASSERT_TRUE(Renderer::hasGL()) << openError;
        MakeCamera();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
        Light* light = sun->AddComponent<Light>();
        light->shadowStrength = 1;
        MakeMesh("Floor", MeshShape::Box, {0, -2.1f, 2}, {20, 0.2f, 20}, {0.8f, 0.8f, 0.8f, 1});
        MakeMesh("Box", MeshShape::Box, {0, 0, 0}, {1.5f, 1, 1.5f}, {0.8f, 0.3f, 0.3f, 1});
        Draw();
        // With the light straight down, the shadow is the box's own footprint, x and z from -0.75
        // to 0.75, on the floor's top at y -2. The first point lies in its middle and the second
        // 2.25 beyond its edge. The camera sees the first one under the box: its line of sight is
        // at about y -1.85 by the box's front face, and the box ends at -0.5.
        const float under = Luminance(AtWorld({0, -2, 0})), lit = Luminance(AtWorld({3, -2, 0}));
        // A ratio instead of a fixed level, because the shadowed floor need not be black, and a
        // hard and a soft filter have to pass the same check.
        EXPECT_LT(under, lit * 0.8f) << under << " vs " << lit;
        TestWorld::TearDown();
    }
}

}  // namespace
}  // namespace Engine::Testing
