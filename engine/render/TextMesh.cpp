/*
 * Turns a label's UTF-8 text into textured quads in the object's own space and registers the
 * component's fields. Layout makes two passes over the text: the first measures the block, which
 * the anchor needs, and the second places each glyph. Both must treat kerning, "\n" and "\r"
 * alike, or aligned lines would drift from the measured width. Looking glyphs up can rasterise
 * them into the font's atlas, so the renderer uploads atlas pages only after layout. Enabled
 * labels sit in a shared list that the renderer walks.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/render/Registry.h"
#include "engine/render/text/Font.h"

namespace Engine {

namespace {

/// Width of the line starting at byte `from` (up to "\n" or the end), in pixels.
float LineWidth(Font& font, std::string_view text, size_t from, int px) {
    // Kerning needs a pair, so `previous` stays 0 until the first glyph; DecodeUtf8 moves `i` on,
    // and a "\r" is skipped without breaking the pair.
    float w = 0;
    char32_t previous = 0;
    for (size_t i = from; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == U'\n') break;
        if (cp == U'\r') continue;
        if (previous) w += font.Kerning(previous, cp, static_cast<float>(px));
        w += font.GetGlyph(cp, px).advance;
        previous = cp;
    }
    return w;
}

}  // namespace

// Labels are laid out every frame they are drawn, so this walks the UTF-8 text in place and
// allocates nothing beyond the caller's quad buffer.
bool TextMesh::Layout(std::vector<TextQuad>& out, float& width, float& height) const {
    out.clear();
    width = height = 0;
    Font* font = Font::Default();
    if (!font) return false;
    const int px = std::clamp(fontSize, 8, 256);
    const FontMetrics fm = font->Metrics(static_cast<float>(px));
    // With an ascent of 48 and a descent of -16, 64 pixels span a characterSize of 0.5, giving
    // 0.0078125 m per pixel.
    const float m = characterSize / std::max(1.0f, fm.ascent - fm.descent);  // metres per pixel
    const float advanceLine = fm.lineHeight() * lineSpacing * m;
    const float inv = 1.0f / Font::PageSize;
    const std::string_view all = text;

    // Every "\n" opens a line, even a trailing one, so "a\n" counts two and empty text counts one.
    int lines = 1;
    for (size_t from = 0;;) {
        width = std::max(width, LineWidth(*font, all, from, px) * m);
        const size_t next = all.find('\n', from);
        if (next == std::string_view::npos) break;
        from = next + 1;
        ++lines;
    }
    height = characterSize + advanceLine * static_cast<float>(lines - 1);

    // Relies on TextAnchor's order, three columns to a row: LowerCenter is 7, so column 1 and row
    // 2, which puts left at -width / 2 and top at height.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float left = col == 0 ? 0 : (col == 1 ? -width * 0.5f : -width);
    const float top = row == 0 ? 0 : (row == 1 ? height * 0.5f : height);
    size_t from = 0;
    for (int l = 0; l < lines; ++l) {
        float x = left;
        const float lineWidth = LineWidth(*font, all, from, px) * m;
        if (alignment == TextAlignment::Center)
            x += (width - lineWidth) * 0.5f;
        else if (alignment == TextAlignment::Right)
            x += width - lineWidth;
        const float baseline = top - fm.ascent * m - advanceLine * static_cast<float>(l);
        char32_t previous = 0;
        size_t i = from;
        while (i < all.size()) {
            const char32_t cp = DecodeUtf8(all, i);
            if (cp == U'\n') break;
            if (cp == U'\r') continue;
            if (previous) x += font->Kerning(previous, cp, static_cast<float>(px)) * m;
            previous = cp;
            const Glyph& g = font->GetGlyph(cp, px);
            // A glyph without pixels, such as a space, gets no quad but still advances the pen.
            if (g.width > 0 && g.height > 0) {
                float x0 = x + static_cast<float>(g.bearingX) * m,
                      y1 = baseline + static_cast<float>(g.bearingY) * m;
                out.push_back({x0, y1 - static_cast<float>(g.height) * m,
                               x0 + static_cast<float>(g.width) * m, y1,
                               static_cast<float>(g.atlasX) * inv,
                               static_cast<float>(g.atlasY) * inv,
                               static_cast<float>(g.atlasX + g.width) * inv,
                               static_cast<float>(g.atlasY + g.height) * inv, g.page});
            }
            x += g.advance * m;
        }
        // Decoding has already stepped past the "\n", so `i` is the next line's first byte.
        from = i;
    }
    return true;
}

void TextMesh::OnEnable() {
    EnabledList<TextMesh>::Add(this);
}
void TextMesh::OnDisable() {
    EnabledList<TextMesh>::Remove(this);
}

UPFLOAT_REGISTER(TextMesh, "TextMesh") {
    t.Field("text", &TextMesh::text);
    t.Field("characterSize", &TextMesh::characterSize);
    t.Field("fontSize", &TextMesh::fontSize);
    t.Field("anchor", &TextMesh::anchor);
    t.Field("alignment", &TextMesh::alignment);
    t.Field("color", &TextMesh::color);
    t.Field("lineSpacing", &TextMesh::lineSpacing);
    t.Field("outlineColor", &TextMesh::outlineColor);
}

}  // namespace Engine
