#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/render/text/Font.h"
#include "engine/render/Registry.h"

namespace Engine {

bool TextMesh::Layout(std::vector<TextQuad>& out, float& width, float& height) const {
    out.clear();
    width = height = 0;
    Font* font = Font::Default();
    if (!font) return false;
    const int px = std::clamp(fontSize, 8, 256);
    const FontMetrics fm = font->Metrics(static_cast<float>(px));
    const float m = characterSize / std::max(1.0f, fm.ascent - fm.descent);  // metres per pixel
    const float advanceLine = fm.lineHeight() * lineSpacing * m;
    const float inv = 1.0f / Font::PageSize;

    std::vector<std::u32string> lines(1);
    for (char32_t cp : DecodeUtf8(text)) {
        if (cp == U'\n') lines.emplace_back();
        else if (cp != U'\r') lines.back().push_back(cp);
    }
    std::vector<float> widths;
    for (const auto& line : lines) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            w += font->GetGlyph(line[i], px).advance;
            if (i + 1 < line.size()) w += font->Kerning(line[i], line[i + 1], static_cast<float>(px));
        }
        widths.push_back(w * m);
        width = std::max(width, w * m);
    }
    height = characterSize + advanceLine * static_cast<float>(lines.size() - 1);

    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float left = col == 0 ? 0 : (col == 1 ? -width * 0.5f : -width);
    const float top = row == 0 ? 0 : (row == 1 ? height * 0.5f : height);
    for (size_t l = 0; l < lines.size(); ++l) {
        float x = left;
        if (alignment == TextAlignment::Center) x += (width - widths[l]) * 0.5f;
        else if (alignment == TextAlignment::Right) x += width - widths[l];
        const float baseline = top - fm.ascent * m - advanceLine * static_cast<float>(l);
        const auto& line = lines[l];
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = font->GetGlyph(line[i], px);
            if (g.width > 0 && g.height > 0) {
                float x0 = x + static_cast<float>(g.bearingX) * m, y1 = baseline + static_cast<float>(g.bearingY) * m;
                out.push_back({x0, y1 - static_cast<float>(g.height) * m, x0 + static_cast<float>(g.width) * m, y1,
                               static_cast<float>(g.atlasX) * inv, static_cast<float>(g.atlasY) * inv,
                               static_cast<float>(g.atlasX + g.width) * inv,
                               static_cast<float>(g.atlasY + g.height) * inv, g.page});
            }
            x += g.advance * m;
            if (i + 1 < line.size()) x += font->Kerning(line[i], line[i + 1], static_cast<float>(px)) * m;
        }
    }
    return true;
}

void TextMesh::OnEnable() { EnabledList<TextMesh>::Add(this); }
void TextMesh::OnDisable() { EnabledList<TextMesh>::Remove(this); }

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
