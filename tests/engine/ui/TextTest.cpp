#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/text/Font.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiMesh.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TestWorld.h"

namespace Engine {
namespace {

Font& GameFont() {
    Font* f = Font::Default();
    EXPECT_TRUE(f) << "the game font is missing: " << Font::DefaultPath();
    return *f;
}

std::u32string Codepoints(const TextLayout& l) {
    std::u32string s;
    for (const LaidGlyph& g : l.glyphs) s.push_back(g.codepoint);
    return s;
}

const Rect kWide{-500, -100, 1000, 200};

TEST(RichText, NestedTagsColourTheirSpans) {
    TextSettings s;
    s.color = {1, 1, 1, 0.5f};  // a label half faded
    const std::string text =
        "<color=#FF0000>钻<b>石<color=yellow>不</color>足</b></color>！<color=#00FF0080>!</color>";
    TextLayout l = LayoutText(GameFont(), text, s, kWide, 1.0f);
    ASSERT_EQ(Codepoints(l), U"钻石不足！!");
    struct Want {
        Color color;
        bool fromTag;
    };
    const Want want[] = {
        {{1, 0, 0, 0.5f}, true},
        {{1, 0, 0, 0.5f}, true},
        {{1, 1, 0, 0.5f}, true},
        {{1, 0, 0, 0.5f}, true},
        {{1, 1, 1, 0.5f}, false},
        {{0, 1, 0, 128 / 255.0f * 0.5f}, true},  // the span's own alpha, faded with the label
    };
    for (size_t i = 0; i < l.glyphs.size(); ++i) {
        const Color& c = l.glyphs[i].color;
        EXPECT_NEAR(c.r, want[i].color.r, 1e-3f) << i;
        EXPECT_NEAR(c.g, want[i].color.g, 1e-3f) << i;
        EXPECT_NEAR(c.b, want[i].color.b, 1e-3f) << i;
        EXPECT_NEAR(c.a, want[i].color.a, 1e-3f) << i;
        EXPECT_EQ(l.glyphs[i].colorFromTag, want[i].fromTag) << i;
    }
}

TEST(RichText, BoldAndSizeTagsChangeTheGlyphs) {
    TextSettings s;
    s.fontSize = 40;
    TextLayout plain = LayoutText(GameFont(), "H", s, kWide, 1.0f);
    TextLayout tagged = LayoutText(GameFont(), "<b>H</b><size=80>H</size>H", s, kWide, 1.0f);
    ASSERT_EQ(tagged.glyphs.size(), 3u);
    EXPECT_GT(tagged.glyphs[0].pixelWidth, plain.glyphs[0].pixelWidth);           // bold
    EXPECT_GT(tagged.glyphs[1].pixelHeight, 1.8f * plain.glyphs[0].pixelHeight);  // size 80
    EXPECT_EQ(tagged.glyphs[2].pixelWidth, plain.glyphs[0].pixelWidth);           // closed again
    // Every glyph of the line shares the baseline of the tallest.
    EXPECT_FLOAT_EQ(tagged.glyphs[0].baseline, tagged.glyphs[1].baseline);
}

TEST(RichText, BrokenTagsShowAsTyped) {
    TextSettings s;
    struct Case {
        std::string text;
        std::u32string shown;
    };
    const Case cases[] = {
        {"<color=nope>x</color>", U"<color=nope>x</color>"},
        {"a</b>b", U"a</b>b"},
        {"<size=-3>x", U"<size=-3>x"},
        {"1<2 and 3>2", U"1<2and3>2"},  // blanks are not glyphs
        {"<b>x", U"x"},                 // an unclosed tag runs to the end
        {"<COLOR=Red>x</color>", U"x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Codepoints(LayoutText(GameFont(), c.text, s, kWide, 1.0f)), c.shown) << c.text;
    s.richText = false;
    EXPECT_EQ(Codepoints(LayoutText(GameFont(), "<b>x</b>", s, kWide, 1.0f)), U"<b>x</b>");
}

TEST(TextLayoutTest, WrapsChineseBetweenCharactersButNotBeforeClosingPunctuation) {
    TextSettings s;
    s.fontSize = 40;
    // Room for about four glyphs of one em each.
    const Rect narrow{0, -400, 170, 400};
    TextLayout l = LayoutText(GameFont(), "钻石不足！！钻石不足", s, narrow, 1.0f);
    ASSERT_GE(l.lineCount, 3);
    for (size_t i = 1; i < l.glyphs.size(); ++i) {
        if (l.glyphs[i].line != l.glyphs[i - 1].line) {
            EXPECT_NE(l.glyphs[i].codepoint, U'！')
                << "a line starts with closing punctuation at glyph " << i;
            EXPECT_LT(l.glyphs[i].quad.yMax(), l.glyphs[i - 1].quad.yMax());
        }
        EXPECT_LE(l.glyphs[i].quad.xMax(), narrow.xMax() + 1) << i;
    }
    // Latin words move whole.
    TextLayout words = LayoutText(GameFont(), "tap to play", s, {0, -400, 150, 400}, 1.0f);
    ASSERT_EQ(Codepoints(words), U"taptoplay");
    EXPECT_EQ(words.lineCount, 2);
    EXPECT_EQ(words.glyphs[4].line, 0);  // "to" ends the first line
    EXPECT_EQ(words.glyphs[5].line, 1);  // "play" starts the second
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(LayoutText(GameFont(), "钻石不足！！钻石不足", s, narrow, 1.0f).lineCount, 1);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    TextSettings s;
    s.fontSize = 40;
    const Rect r{-300, -100, 600, 200};
    struct Case {
        TextAnchor anchor;
        float centreX, centreY;  // expected centre of the glyphs' box, within a few units
    };
    const Case cases[] = {
        {TextAnchor::MiddleCenter, 0, 0},
        {TextAnchor::UpperLeft, -260, 80},
        {TextAnchor::LowerRight, 260, -80},
    };
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        TextLayout l = LayoutText(GameFont(), "关卡 12", s, r, 1.0f);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const LaidGlyph& g : l.glyphs) {
            x0 = std::min(x0, g.quad.xMin());
            y0 = std::min(y0, g.quad.yMin());
            x1 = std::max(x1, g.quad.xMax());
            y1 = std::max(y1, g.quad.yMax());
        }
        // The text block is about 70 wide; ink sits inside the line box, so allow its margins.
        EXPECT_NEAR((x0 + x1) / 2, c.centreX, 55) << static_cast<int>(c.anchor);
        EXPECT_NEAR((y0 + y1) / 2, c.centreY, 12) << static_cast<int>(c.anchor);
        EXPECT_GE(x0, r.xMin());
        EXPECT_LE(x1, r.xMax());
    }
}

TEST(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    TextSettings s;
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 80;
    const Rect r{0, 0, 300, 60};
    TextLayout fitted = LayoutText(GameFont(), "钻石不足！！", s, r, 1.0f);
    EXPECT_LT(fitted.fontSize, 80);
    EXPECT_GE(fitted.fontSize, 40);  // six glyphs across 300 units: about 50
    EXPECT_TRUE(fitted.fits);
    EXPECT_EQ(fitted.lineCount, 1);
    s.fontSize = fitted.fontSize + 2;
    s.bestFit = false;
    EXPECT_FALSE(LayoutText(GameFont(), "钻石不足！！", s, r, 1.0f).fits);
}

TEST(TextLayoutTest, GlyphsAreRasterisedAtTheScreenScale) {
    TextSettings s;
    s.fontSize = 40;
    TextLayout half = LayoutText(GameFont(), "关", s, kWide, 0.5f);
    TextLayout full = LayoutText(GameFont(), "关", s, kWide, 1.0f);
    ASSERT_EQ(half.glyphs.size(), 1u);
    EXPECT_NEAR(half.glyphs[0].pixelHeight * 2, full.glyphs[0].pixelHeight, 2);
    // Same size in canvas units either way.
    EXPECT_NEAR(half.glyphs[0].quad.height, full.glyphs[0].quad.height, 2);
}

// Every character of the game's own texts: labels, tips, button words, sound and state names
// shown in the consoles, and the digits and signs that counters print.
TEST(GameTexts, EveryCharacterHasAGlyph) {
    const char* const texts[] = {
        "关卡 ",
        "钻石不足！！",
        "该名字不可用",
        "放弃",
        "点击按钮",
        "钻石到账",
        "获得钻石",
        "点击钻石猪",
        "飞钻石",
        "选择道具球",
        "连接道具球",
        "戳破道具球",
        "进洞",
        "转盘",
        "转盘奖励",
        "购买皮肤",
        "获得皮肤",
        "选择皮肤",
        "胜利结算",
        "炸弹爆炸",
        "新角色进度增长",
        "跳关",
        "角色进度",
        "商店界面",
        "有广告状态",
        "无广告状态",
        "0123456789+-x%.:/",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
    };
    Font& font = GameFont();
    for (const char* t : texts)
        for (char32_t c : DecodeUtf8(t))
            EXPECT_TRUE(font.HasGlyph(c))
                << "no glyph for U+" << std::hex << static_cast<uint32_t>(c) << " in " << t;
}

// Every character of every string in the content (labels, tips, names), so a text typed into a
// scene or template never shows a blank box.
TEST(GameTexts, EveryCharacterInTheContentHasAGlyph) {
    Font& font = GameFont();
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(Testing::SourceAssets())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
        ASSERT_FALSE(j.is_discarded()) << entry.path();
        ++files;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
            if (v.is_string()) {
                for (char32_t c : DecodeUtf8(v.get<std::string>())) {
                    if (c < 0x20) continue;
                    EXPECT_TRUE(font.HasGlyph(c))
                        << "no glyph for U+" << std::hex << static_cast<uint32_t>(c) << " in "
                        << entry.path().filename() << ": " << v;
                }
            }
            if (v.is_structured())
                for (const auto& child : v) walk(child);
        };
        walk(j);
    }
    EXPECT_GT(files, 0) << "no content under " << Testing::SourceAssets();
}

using TextFade = Testing::UiFixture;

// A label faded by a tween takes its coloured spans with it, and its drop shadow too.
TEST_F(TextFade, AlphaTweenFadesSpansAndShadowWithTheLabel) {
    GameObject* canvas = MakeCanvas();
    auto* label = MakeRect("Tutorial", canvas, {0.5f, 0.5f}, {800, 200})->AddComponent<Text>();
    label->SetText("点<color=#FF000080>击</color>");
    label->shadowColor = {0, 0, 0, 0.5f};
    label->SetAlpha(0);
    DOFade(label, 1, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    UiMesh mesh;
    Ui::BuildMesh(mesh);
    // Two shadow quads, then two glyph quads, six vertices each.
    ASSERT_EQ(mesh.vertices.size(), 24u);
    const float a = label->GetAlpha();
    EXPECT_NEAR(a, 0.5f, 0.02f);
    EXPECT_NEAR(mesh.vertices[0].a, 0.5f * a, 1e-3f);  // shadow under the plain glyph
    EXPECT_NEAR(mesh.vertices[6].a, 0.5f * (128 / 255.0f) * a, 1e-3f);  // under the span
    EXPECT_NEAR(mesh.vertices[12].a, a, 1e-3f);                         // plain glyph
    EXPECT_NEAR(mesh.vertices[18].a, (128 / 255.0f) * a, 1e-3f);  // the span's own alpha, faded
    EXPECT_NEAR(mesh.vertices[18].r, 1, 1e-3f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(label->GetAlpha(), 1);
}

}  // namespace
}  // namespace Engine
