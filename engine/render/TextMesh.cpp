#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Registry.h"

namespace Engine {

bool TextMesh::Layout(std::vector<TextQuad>& out, float& width, float& height) const {
    out.clear();
    width = height = 0;
    GlyphAtlas& atlas = GlyphAtlas::Default();
    if (!atlas.loaded()) return false;
    const float lineEms = atlas.ascent() - atlas.descent();
    const float em = characterSize / std::max(0.01f, lineEms);  // metres per em
    const float advanceLine = (lineEms + atlas.lineGap()) * lineSpacing * em;

    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') lines.emplace_back();
        else if (cp != '\r') lines.back().push_back(cp);
    }
    std::vector<float> widths;
    for (const auto& line : lines) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const GlyphInfo* g = atlas.Glyph(line[i]);
            if (g) w += g->advance;
            if (i + 1 < line.size()) w += atlas.Kerning(line[i], line[i + 1]);
        }
        widths.push_back(w * em);
        width = std::max(width, w * em);
    }
    height = characterSize + advanceLine * static_cast<float>(lines.size() - 1);

    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float left = col == 0 ? 0 : (col == 1 ? -width * 0.5f : -width);
    const float top = row == 0 ? 0 : (row == 1 ? height * 0.5f : height);
    for (size_t l = 0; l < lines.size(); ++l) {
        float x = left;
        if (alignment == TextAlignment::Center) x += (width - widths[l]) * 0.5f;
        else if (alignment == TextAlignment::Right) x += width - widths[l];
        const float baseline = top - atlas.ascent() * em - advanceLine * static_cast<float>(l);
        const auto& line = lines[l];
        for (size_t i = 0; i < line.size(); ++i) {
            const GlyphInfo* g = atlas.Glyph(line[i]);
            if (!g) continue;
            if (g->visible)
                out.push_back({x + g->x0 * em, baseline + g->y0 * em, x + g->x1 * em, baseline + g->y1 * em, g->u0,
                               g->v0, g->u1, g->v1});
            x += g->advance * em;
            if (i + 1 < line.size()) x += atlas.Kerning(line[i], line[i + 1]) * em;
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
