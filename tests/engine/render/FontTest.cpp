/*
 * Checks UTF-8 decoding, then font loading, glyph rasterising and metrics, without drawing a
 * frame. The fixture loads face 0 of the default font anew for each test, so the checks on page
 * counts and versions start from that test's own font. GetGlyph draws a glyph into an atlas page
 * on first request and hands back a reference to the cached record. The tests find its pixels
 * again through the record's page, atlasX and atlasY.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/text/Font.h"
#include "tests/support/TestWorld.h"

namespace Engine {
namespace {

// A broken sequence yields one U+FFFD for each of its bytes, not one for the whole: ED A0 80 would
// decode to the surrogate U+D800 and gives three.
TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // A \x escape swallows all hex digits after it, so text starting with 0-9 or a-f right behind
    // one needs a split literal; the y after \x80 is no hex digit.
    const Case cases[] = {
        {"A关卡 12", U"A关卡 12"},
        {"钻石不足！！", U"钻石不足！！"},
        {"\xF0\x9F\x8E\x88", U"\U0001F388"},      // four bytes
        {"a\xE5\x85", U"a\uFFFD\uFFFD"},          // cut short: each byte replaced
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"x\x80y", U"x\uFFFDy"},                  // stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests use the font
        // without a null check.
        font = Font::Load(Font::DefaultPath(), 0, error);
        ASSERT_TRUE(font) << error;
    }
    std::unique_ptr<Font> font;
};

TEST_F(FontTest, FilesThatHoldNoFontAreClearErrors) {
    namespace fs = std::filesystem;
    const fs::path dir = Testing::MakeTempDir("font");
    std::ofstream(dir / "empty.ttf");
    // These four bytes are a valid TrueType tag, so the file starts like a font and ends before
    // its table count.
    std::ofstream(dir / "short.ttf") << "true";
    // Long enough for a font header, so here the tag is what fails, not the length.
    std::ofstream(dir / "text.ttf") << std::string(64, 'x');
    struct Case {
        std::string path;
        int face;
        const char* says;
    };
    const Case cases[] = {
        {"no-such-font.ttf", 0, "cannot be read"},
        {dir.string(), 0, "cannot be read"},  // a folder
        {(dir / "empty.ttf").string(), 0, "not a TrueType"},
        {(dir / "short.ttf").string(), 0, "not a TrueType"},
        {(dir / "text.ttf").string(), 0, "not a TrueType"},
        {Font::DefaultPath(), 99, "face 99"},
    };
    // Each error has to name both the path and the reason; the last case uses the real font so
    // that only its face number is wrong.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Font::Load(c.path, c.face, error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(FontTest, AFontOutlivesItsFile) {
    // The face is read from the file as glyphs are first asked for, long after the load.
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(Testing::MakeTempDir("font")) / "copy.ttc";
    fs::copy_file(Font::DefaultPath(), copy);
    std::string error;
    std::unique_ptr<Font> loaded = Font::Load(copy.string(), 0, error);
    ASSERT_TRUE(loaded) << error;
    // The copy goes before any glyph is asked of it; a GetGlyph above this line would weaken the
    // test.
    fs::remove(copy);
    const Glyph& mine = loaded->GetGlyph(U'关', 32);
    const Glyph& theirs = font->GetGlyph(U'关', 32);
    ASSERT_TRUE(mine.present);
    // The loop below walks both bitmaps by the size of the first, so the sizes must agree before
    // it runs.
    ASSERT_EQ(mine.width, theirs.width);
    ASSERT_EQ(mine.height, theirs.height);
    for (int row = 0; row < mine.height; ++row)
        for (int col = 0; col < mine.width; ++col) {
            // Each glyph is read relative to its own place in its own atlas, as the two fonts need
            // not have packed it alike.
            const auto at = [row, col](const Font& f, const Glyph& g) {
                const FontAtlasPage& p = f.pages()[static_cast<size_t>(g.page)];
                return p.pixels[static_cast<size_t>(g.atlasY + row) * p.width + g.atlasX + col];
            };
            ASSERT_EQ(at(*loaded, mine), at(*font, theirs)) << row << "," << col;
        }
}

TEST_F(FontTest, GlyphsAreRasterisedIntoTheAtlasOnce) {
    const Glyph& g = font->GetGlyph(U'关', 32);
    ASSERT_TRUE(g.present);
    EXPECT_GT(g.width, 16);
    EXPECT_GT(g.height, 16);
    EXPECT_NEAR(g.advance, 32.0f, 2.0f);  // CJK glyphs are one em wide
    EXPECT_GT(g.bearingY, 16);            // mostly above the baseline
    ASSERT_EQ(font->pages().size(), 1u);
    const FontAtlasPage& page = font->pages()[0];
    // A copy of the number, since page is a reference and would show later changes.
    const uint64_t version = page.version;
    int covered = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            covered +=
                page.pixels[static_cast<size_t>(g.atlasY + y) * page.width + g.atlasX + x] > 128;
    // More than an eighth of the box must be over half covered: above 128 pixels for a 32 by 32
    // glyph.
    EXPECT_GT(covered, g.width * g.height / 8);

    // Cached: same object, no new pixels.
    EXPECT_EQ(&font->GetGlyph(U'关', 32), &g);
    EXPECT_EQ(font->pages()[0].version, version);
    // Another size is another glyph.
    const Glyph& small = font->GetGlyph(U'关', 16);
    EXPECT_LT(small.width, g.width);
    EXPECT_GT(font->pages()[0].version, version);
}

TEST_F(FontTest, BoldIsWiderAndSpacesHaveNoBitmap) {
    const Glyph& regular = font->GetGlyph(U'H', 40);
    // The earlier reference is read again after this call, so a glyph's record must stay put while
    // others are added.
    const Glyph& bold = font->GetGlyph(U'H', 40, true);
    EXPECT_GT(bold.width, regular.width);
    EXPECT_GT(bold.advance, regular.advance);
    const Glyph& space = font->GetGlyph(U' ', 40);
    EXPECT_TRUE(space.present);
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.advance, 5.0f);
    EXPECT_FALSE(font->HasGlyph(U'\U000E0001'));  // a tag character no font draws
}

TEST_F(FontTest, AtlasPagesWhenFull) {
    // 96 px glyphs: about a hundred fit a 1024 page, so 300 distinct ones need a second page.
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) font->GetGlyph(c, 96);
    EXPECT_GE(font->pages().size(), 2u);
    const Glyph& last = font->GetGlyph(0x4E00 + 299, 96);
    // The loop asked for this glyph last, so it lies on the newest page.
    EXPECT_EQ(last.page, static_cast<int>(font->pages().size()) - 1);
    EXPECT_LE(last.atlasX + last.width, Font::PageSize);
    EXPECT_LE(last.atlasY + last.height, Font::PageSize);
}

TEST_F(FontTest, MetricsScaleWithSize) {
    FontMetrics m20 = font->Metrics(20), m40 = font->Metrics(40);
    EXPECT_GT(m20.ascent, 10);
    EXPECT_LT(m20.descent, 0);
    // The tolerance leaves no room for rounding line heights to whole pixels.
    EXPECT_NEAR(m40.lineHeight(), 2 * m20.lineHeight(), 0.01f);
}

}  // namespace
}  // namespace Engine
