#pragma once
// Font: a TrueType face with a glyph cache rasterised into CPU atlas pages of single-channel
// coverage. Layout code (UI text, 3D text meshes) asks for glyphs at a pixel size; a GPU side
// uploads the pages whose version changed since it last looked. No GL here, so headless runs
// lay text out exactly as the window does.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

/// One page of the glyph atlas: 8-bit coverage, row-major, row 0 at the top.
struct FontAtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    /// Bumped whenever pixels change; a GPU copy is stale while its version differs.
    uint64_t version = 1;
};

/// A rasterised glyph at one pixel size. Offsets are in pixels from the pen position on the
/// baseline, y up; the bitmap's top-left corner sits at (bearingX, bearingY).
struct Glyph {
    char32_t codepoint = 0;
    bool present = false;  ///< false when the face has no outline for the codepoint
    float advance = 0;     ///< pen advance (px)
    int bearingX = 0;      ///< left edge of the bitmap from the pen (px)
    int bearingY = 0;      ///< top edge of the bitmap above the baseline (px)
    int width = 0;         ///< bitmap size (px); 0 for blanks such as the space
    int height = 0;
    int page = 0;  ///< atlas page holding the bitmap
    int atlasX = 0;
    int atlasY = 0;
};

/// Vertical metrics at one pixel size (px, y up from the baseline).
struct FontMetrics {
    float ascent = 0;
    float descent = 0;  ///< negative: below the baseline
    float lineGap = 0;
    /// Baseline-to-baseline distance.
    float lineHeight() const { return ascent - descent + lineGap; }
};

class Font {
public:
    /// Reads face `faceIndex` of a TrueType or TrueType-collection file; null with `error` set.
    static std::unique_ptr<Font> Load(const std::string& path, int faceIndex, std::string& error);
    /// The game's font (a face that covers Chinese and ASCII), loaded on first use; null with a
    /// logged error when the font package is missing.
    static Font* Default();
    /// Where Default() reads its face; UPFLOAT_FONT overrides the system font for a build.
    static std::string DefaultPath();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// True when the face has an outline (or a blank) for the codepoint.
    bool HasGlyph(char32_t codepoint) const;
    /// The glyph at a pixel size (em height in pixels), rasterised on first use. `bold`
    /// thickens the strokes by a fraction of the size. The reference stays valid until Clear().
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold = false);
    FontMetrics Metrics(float pixelSize) const;
    /// Pen adjustment between two codepoints (px, usually 0 or negative).
    float Kerning(char32_t left, char32_t right, float pixelSize) const;

    const std::vector<FontAtlasPage>& pages() const { return pages_; }
    /// Drops every cached glyph and page (a GPU side sees new versions).
    void Clear();
    size_t cachedGlyphCount() const { return glyphs_.size(); }

    static constexpr int PageSize = 1024;

private:
    Font();
    struct Impl;
    bool Place(int w, int h, int& page, int& x, int& y);

    std::unique_ptr<Impl> impl_;
    std::vector<FontAtlasPage> pages_;
    std::unordered_map<uint64_t, std::unique_ptr<Glyph>> glyphs_;
    // Shelf packer state of the last page.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t versionBase_ = 1;
};

/// Decodes the UTF-8 sequence at `text[i]` and advances `i`; invalid bytes read as U+FFFD and
/// advance by one, so a broken string still lays out.
char32_t DecodeUtf8(std::string_view text, size_t& i);
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Engine
