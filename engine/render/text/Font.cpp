/*
 * Turns a font file into cached glyph bitmaps and splits UTF-8 text into codepoints for looking
 * them up. Load() maps the file and prepares one face, and GetGlyph() then rasterises a glyph on
 * its first request, has Place() reserve room in an atlas page and copies the coverage there.
 * Pages, glyph cache and packer position belong together, so Clear() resets them in one go while
 * page versions keep rising. Sizes are em heights in pixels, and font units become pixels through
 * Impl::Scale().
 */
#include "engine/render/text/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace Engine {

struct Font::Impl {
    // The file mapped, not read: a face that covers Chinese is megabytes, of which a game's
    // labels touch a few pages (the tables and the outlines of the glyphs they use), and only
    // touched pages take memory.
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    // info keeps pointers into the mapping, so the mapping has to live as long as the Impl. Load()
    // stores it here straight away, and its later error returns then unmap through this
    // destructor.
    ~Impl() {
        if (bytes) munmap(const_cast<unsigned char*>(bytes), size);
    }
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    // Pixels per font unit: with 2048 units to the em and 16 px, the scale is 0.0078125 and an
    // advance of 1024 units becomes 8 px.
    float Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }
};

namespace {
constexpr int Padding = 1;  // blank texels around each bitmap so bilinear sampling never bleeds

// Packs the codepoint into bits 0 to 20, the size into bits 21 to 36 and bold into bit 37, so the
// three never overlap. 'A' (65) at 16 px in bold gives 65 + 16 * 2^21 + 2^37 = 137472507969.
uint64_t Key(char32_t cp, int size, bool bold) {
    return static_cast<uint64_t>(cp & 0x1FFFFF) | (static_cast<uint64_t>(size & 0xFFFF) << 21) |
           (static_cast<uint64_t>(bold ? 1 : 0) << 37);
}

/// Extra width of synthetic bold at a size: about a twentieth of the em, at least a pixel.
int BoldExtra(int size) { return std::max(1, static_cast<int>(std::lround(size / 20.0))); }
}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        error = "font '" + path + "': cannot be read";
        return nullptr;
    }
    // A collection's tag, version and face count fill the first 12 bytes, and the count is read
    // from the mapping before anything else.
    if (st.st_size < 12) {
        close(fd);
        error = "font '" + path + "': not a TrueType font or collection";
        return nullptr;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);  // the mapping keeps the file
    if (mapped == MAP_FAILED) {
        error = "font '" + path + "': cannot be read";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->impl_->bytes = static_cast<const unsigned char*>(mapped);
    f->impl_->size = size;
    const unsigned char* bytes = f->impl_->bytes;
    int count = stbtt_GetNumberOfFonts(bytes);
    if (count <= 0) {
        error = "font '" + path + "': not a TrueType font or collection";
        return nullptr;
    }
    if (faceIndex < 0 || faceIndex >= count) {
        error = "font '" + path + "': face " + std::to_string(faceIndex) + " does not exist (the file has " +
                std::to_string(count) + ")";
        return nullptr;
    }
    int offset = stbtt_GetFontOffsetForIndex(bytes, faceIndex);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, bytes, offset)) {
        error = "font '" + path + "': face " + std::to_string(faceIndex) + " cannot be read";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

std::string Font::DefaultPath() {
    if (const char* env = std::getenv("UPFLOAT_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    // Set before the load, so a failure is logged once and later calls return null without trying
    // again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        font = Load(DefaultPath(), 0, error);
        if (!font) Log::Error(error + " (install the package fonts-wqy-microhei, or set UPFLOAT_FONT)");
    }
    return font.get();
}

bool Font::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

FontMetrics Font::Metrics(float pixelSize) const {
    float s = impl_->Scale(pixelSize);
    return {impl_->ascent * s, impl_->descent * s, impl_->lineGap * s};
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const {
    int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
    return k == 0 ? 0.0f : k * impl_->Scale(pixelSize);
}

void Font::Clear() {
    glyphs_.clear();
    // New pages must start above every version handed out so far, or a GPU copy could take a fresh
    // page for the one it holds. Pages at versions 5 and 9 move the base to 10.
    for (const FontAtlasPage& p : pages_) versionBase_ = std::max(versionBase_, p.version + 1);
    pages_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

// Fills the last page in rows from left to right, each row as tall as its tallest glyph. The
// position returned is that of the bitmap inside its padding: a first glyph 10 texels wide lands
// at x = 1 and moves shelfX_ to 12, so the next starts at 13. False means the padded bitmap
// exceeds a whole page, that is, a side above 1022.
bool Font::Place(int w, int h, int& page, int& x, int& y) {
    const int pw = w + 2 * Padding, ph = h + 2 * Padding;
    if (pw > PageSize || ph > PageSize) return false;
    auto newPage = [&] {
        FontAtlasPage p;
        p.width = p.height = PageSize;
        p.pixels.assign(static_cast<size_t>(PageSize) * PageSize, 0);
        p.version = versionBase_;
        pages_.push_back(std::move(p));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
        if (pages_.size() == 8) Log::Warning("font atlas: 8 pages of glyphs; are many text sizes in use?");
    };
    if (pages_.empty()) newPage();
    if (shelfX_ + pw > PageSize) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Tested after the row change, since that moves shelfY_. Space left on the earlier page is not
    // used again, as only the last page has a packer position.
    if (shelfY_ + ph > PageSize) newPage();
    page = static_cast<int>(pages_.size()) - 1;
    x = shelfX_ + Padding;
    y = shelfY_ + Padding;
    shelfX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

const Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 0 and 1 share one cache entry.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    const uint64_t key = Key(codepoint, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return *it->second;

    auto g = std::make_unique<Glyph>();
    g->codepoint = codepoint;
    const stbtt_fontinfo* info = &impl_->info;
    int index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    g->present = index != 0;  // a missing codepoint draws the face's fallback box
    const float scale = impl_->Scale(static_cast<float>(pixelSize));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
    g->advance = adv * scale;

    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info, index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    const int extra = bold ? BoldExtra(pixelSize) : 0;
    if (w > 0 && h > 0) {
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale, scale, index);
        int outW = w + extra;
        std::vector<unsigned char> out(static_cast<size_t>(outW) * h, 0);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < outW; ++col) {
                // Synthetic bold: each texel takes the strongest coverage of `extra` texels to its
                // left, which thickens vertical strokes without moving the glyph's left edge.
                unsigned char v = 0;
                for (int k = 0; k <= extra; ++k) {
                    // With extra = 1 a row of 0, 200, 50 becomes 0, 200, 200, 50, one texel wider
                    // than before.
                    int sx = col - k;
                    if (sx >= 0 && sx < w) v = std::max(v, bitmap[static_cast<size_t>(row) * w + sx]);
                }
                out[static_cast<size_t>(row) * outW + col] = v;
            }
        int page, ax, ay;
        // When there is no room, or the outline is empty, width and height stay 0 but the glyph is
        // still cached with its advance.
        if (Place(outW, h, page, ax, ay)) {
            FontAtlasPage& p = pages_[static_cast<size_t>(page)];
            for (int row = 0; row < h; ++row)
                std::copy_n(out.begin() + static_cast<long>(row) * outW, outW,
                            p.pixels.begin() + static_cast<long>(ay + row) * p.width + ax);
            ++p.version;
            g->page = page;
            g->atlasX = ax;
            g->atlasY = ay;
            g->width = outW;
            g->height = h;
            g->bearingX = x0;
            // stb_truetype measures y downwards, so a box top of -12 is a bearing of 12 above the
            // baseline.
            g->bearingY = -y0;
        }
    }
    // Applied to blanks too, so a bold space widens as the letters do.
    g->advance += static_cast<float>(extra);
    Glyph& ref = *g;
    glyphs_.emplace(key, std::move(g));
    return ref;
}

char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    // The top bits of the first byte give the length; a stray continuation byte gives 0. The
    // caller must keep i below text.size(), because this byte is read before the bounds test.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char n = b(i + k);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // E4 BD A0 runs 0x4, 0x13D, 0x4F60.
        cp = (cp << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not text.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 AF would decode to 0x2F, below the two-byte minimum of 0x80, so it is refused. Only one
    // byte is skipped, and the AF then yields a second U+FFFD.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(len);
    return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(DecodeUtf8(text, i));
    return out;
}

}  // namespace Engine
