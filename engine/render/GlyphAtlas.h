#pragma once
// GlyphAtlas: distance-field glyphs of the game's font packed into one texture, rasterised on
// first use. 3D labels are magnified and shrunk by perspective, and a distance field stays sharp
// at every size and gives the label rim for free.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct GlyphInfo {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture rectangle (v down)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad relative to the pen, in ems (y up)
    float advance = 0;                     ///< ems
    bool visible = false;                  ///< false for spaces and missing glyphs
};

class GlyphAtlas {
public:
    static constexpr int Size = 2048;       ///< texture side (pixels)
    static constexpr int PixelsPerEm = 48;  ///< rasterisation size
    static constexpr int Padding = 6;       ///< distance-field reach around each glyph (pixels)

    /// The game's font (fonts-wqy-microhei, face 0), loaded on first use.
    static GlyphAtlas& Default();
    /// Loads a TrueType font file (a collection's first face); false with `error`.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return !font_.empty(); }

    /// The glyph of a code point; null when the atlas is full (a warning is logged once).
    const GlyphInfo* Glyph(uint32_t codepoint);
    /// Kerning between two code points in ems.
    float Kerning(uint32_t left, uint32_t right) const;
    float ascent() const { return ascent_; }   ///< ems above the baseline
    float descent() const { return descent_; } ///< ems below the baseline (negative)
    float lineGap() const { return lineGap_; }

    /// One byte per pixel (the distance field: 128 on the outline, more inside).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// True once after glyphs were added (the GL texture must be uploaded again).
    bool TakeDirty();
    /// Bumped whenever the atlas is cleared and restarted.
    uint32_t generation() const { return generation_; }

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

private:
    struct FontState;
    std::vector<uint8_t> font_;
    FontState* state_ = nullptr;
    std::vector<uint8_t> pixels_;
    std::vector<std::pair<uint32_t, GlyphInfo>> glyphs_;  // sorted by code point
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    float scale_ = 0, ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    bool dirty_ = false, fullWarned_ = false;
    uint32_t generation_ = 0;
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace Engine
