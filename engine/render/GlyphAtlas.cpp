/*
 * Turns code points into distance-field glyphs packed in one shared texture, and UTF-8 text into
 * the code points to ask for. A successful load sets the scale and line metrics and empties the
 * atlas; each glyph is then rasterised on its first lookup, copied into the pixel buffer and
 * cached with its texture rectangle and quad. New pixels raise a dirty flag that the texture's
 * uploader takes. Metrics come out in ems, so callers can scale them to any text size.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace Engine {

// Keeps the stb_truetype type out of the header. The info points into font_, so the two must be
// replaced together.
struct GlyphAtlas::FontState {
    stbtt_fontinfo info;
};

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(Size) * Size, 0) {}
GlyphAtlas::~GlyphAtlas() { delete state_; }

GlyphAtlas& GlyphAtlas::Default() {
    static GlyphAtlas atlas;
    static bool tried = false;
    // One attempt per process: a failure is remembered too, so later calls return the unloaded
    // atlas without touching the disk or logging again.
    if (!tried) {
        tried = true;
        // A copy in the assets folder wins; else the font of the Debian package.
        const std::string candidates[] = {Assets::Root() + "/fonts/wqy-microhei.ttc",
                                          "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
        std::string error, all;
        for (const std::string& c : candidates) {
            if (atlas.Load(c, error)) break;
            all += (all.empty() ? "" : "; ") + error;
        }
        if (!atlas.loaded()) Log::Error("3D text has no font (install fonts-wqy-microhei): " + all);
    }
    return atlas;
}

bool GlyphAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "font '" + path + "' cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    auto st = std::make_unique<FontState>();
    if (offset < 0 || !stbtt_InitFont(&st->info, data.data(), offset)) {
        error = "font '" + path + "' is not a TrueType font";
        return false;
    }
    // Both failure returns lie above this point, so a failed load leaves the previous font and its
    // glyphs in place.
    font_ = std::move(data);
    // InitFont keeps a pointer into the data: initialise again on the moved buffer.
    stbtt_InitFont(&st->info, font_.data(), offset);
    delete state_;
    state_ = st.release();
    // Font units to pixels: with 2048 units per em the scale is 48 / 2048, so an advance of 1024
    // units is 24 pixels, stored as 0.5 em.
    scale_ = stbtt_ScaleForMappingEmToPixels(&state_->info, static_cast<float>(PixelsPerEm));
    int a, d, g;
    stbtt_GetFontVMetrics(&state_->info, &a, &d, &g);
    ascent_ = static_cast<float>(a) * scale_ / PixelsPerEm;
    descent_ = static_cast<float>(d) * scale_ / PixelsPerEm;
    lineGap_ = static_cast<float>(g) * scale_ / PixelsPerEm;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirty_ = true;
    ++generation_;
    return true;
}

// The returned pointer goes into a vector: a later lookup that adds a glyph, or a new Load, can
// invalidate it.
const GlyphInfo* GlyphAtlas::Glyph(uint32_t cp) {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                               [](const auto& e, uint32_t c) { return e.first < c; });
    if (it != glyphs_.end() && it->first == cp) return &it->second;
    if (!state_) return nullptr;
    GlyphInfo g;
    int index = stbtt_FindGlyphIndex(&state_->info, static_cast<int>(cp));
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&state_->info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale_ / PixelsPerEm;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline maps to 128 and each pixel of distance changes it by 128 / 6, so the field
    // reaches 0 six pixels outside. Index 0 means the font lacks the character: it gets no bitmap
    // but is still cached with its advance.
    unsigned char* sdf = index ? stbtt_GetGlyphSDF(&state_->info, scale_, index, Padding, 128,
                                                   128.0f / Padding, &w, &h, &xoff, &yoff)
                               : nullptr;
    if (sdf && w > 0 && h > 0) {
        // Glyphs fill rows from left to right with a one-pixel gap. At shelfX_ 2000 a glyph 50
        // wide needs 2051 > 2048, so a new row starts below the tallest glyph of this one.
        if (shelfX_ + w + 1 > Size) {
            shelfX_ = 1;
            shelfY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (shelfY_ + h + 1 > Size) {
            stbtt_FreeSDF(sdf, nullptr);
            if (!fullWarned_) Log::Warning("3D text: the glyph atlas is full; further characters are not drawn");
            fullWarned_ = true;
            return nullptr;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(&pixels_[static_cast<size_t>(shelfY_ + y) * Size + static_cast<size_t>(shelfX_)],
                        sdf + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w));
        const float inv = 1.0f / Size, em = 1.0f / PixelsPerEm;
        g.u0 = static_cast<float>(shelfX_) * inv;
        g.v0 = static_cast<float>(shelfY_) * inv;
        g.u1 = static_cast<float>(shelfX_ + w) * inv;
        g.v1 = static_cast<float>(shelfY_ + h) * inv;
        g.x0 = static_cast<float>(xoff) * em;
        g.x1 = static_cast<float>(xoff + w) * em;
        // stb_truetype measures y downwards from the baseline, the quad upwards: yoff -40 with h
        // 52 gives y0 = -0.25 and y1 = 0.83.
        g.y0 = static_cast<float>(-(yoff + h)) * em;
        g.y1 = static_cast<float>(-yoff) * em;
        g.visible = true;
        shelfX_ += w + 1;
        shelfH_ = std::max(shelfH_, h);
        dirty_ = true;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    it = glyphs_.insert(it, {cp, g});
    return &it->second;
}

float GlyphAtlas::Kerning(uint32_t left, uint32_t right) const {
    if (!state_) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&state_->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale_ / PixelsPerEm;
}

bool GlyphAtlas::TakeDirty() {
    bool d = dirty_;
    dirty_ = false;
    return d;
}

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Rejects a stray lead byte or a sequence cut off by the end of the text, so the loop
        // below stays within the string.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // E4 B8 AD: the lead keeps its low four bits, 4, and two six-bit steps give 0x138, then
        // 0x4E2D.
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so C3 41 yields U+FFFD and then the letter A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace Engine
