/*
 * Turns a label's text and style into glyph quads for the UI mesh. Populate gets the laid-out
 * glyphs from LayoutFor, maps each quad from local units to the screen through the node's
 * transform and adds it with its final colour. LayoutFor runs LayoutText only when its inputs
 * differ from those of the last layout, so layout() and Populate share one result while rect and
 * scale agree.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/render/text/Font.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

UPFLOAT_REGISTER(Text, "Text") {
    t.Field("text", &Text::text);
    t.Field("color", &Text::color);
    t.Field("raycastTarget", &Text::raycastTarget);
    t.Field("fontSize", &Text::fontSize);
    t.Field("fontStyle", &Text::fontStyle);
    t.Field("alignment", &Text::alignment);
    t.Field("supportRichText", &Text::supportRichText);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    t.Field("shadowColor", &Text::shadowColor);
    t.Field("shadowOffset", &Text::shadowOffset);
    t.Handler("SetText", &Text::SetText);
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.color = color;
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.richText = supportRichText;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

// The reference returned is to the single cached layout, so a later call with other inputs
// overwrites what an earlier caller still holds.
const TextLayout& Text::LayoutFor(Rect rect, float pixelsPerUnit) {
    // Colour stays out of the cache key, so alpha fades never redo the layout.
    TextSettings s = Settings();
    // With white as the base, ParseRichText multiplies a tag's alpha by 1, which leaves Populate
    // to apply the label's real alpha exactly once.
    s.color = Color::white();
    if (text == cachedText_ && s == cachedSettings_ && rect == cachedRect_ &&
        pixelsPerUnit == cachedScale_)
        return cached_;
    Font* font = Font::Default();
    cached_ = font ? LayoutText(*font, text, s, rect, pixelsPerUnit) : TextLayout{};
    cachedText_ = text;
    cachedSettings_ = s;
    cachedRect_ = rect;
    cachedScale_ = pixelsPerUnit;
    return cached_;
}

const TextLayout& Text::layout() {
    UiNode n;
    Ui::ComputeNode(gameObject(), n);
    return LayoutFor(n.rect, n.canvasScale);
}

void Text::Populate(UiMesh& mesh, const UiNode& node) {
    // Glyphs are rasterised for the canvas scale; a label scaled by its transform (a pop-in
    // tween) stretches them, and is pixel-exact again once back at scale 1.
    const TextLayout& l = LayoutFor(node.rect, node.canvasScale);
    const Affine2& m = node.toScreen;
    const bool exact = m.IsAxisAligned() && std::fabs(m.a - node.canvasScale) < 1e-4f &&
                       std::fabs(m.d - node.canvasScale) < 1e-4f;
    const Color tintColor = tint();
    // A tag replaces the label's RGB but still fades with it: tag alpha 0.5 in a label at alpha
    // 0.5 gives 0.25, before the tint is applied.
    auto colorOf = [&](const LaidGlyph& g) {
        Color c =
            g.colorFromTag ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
        return c * tintColor;
    };
    // The offset is added before the transform, so a shadow's distance scales and turns with the
    // label.
    auto emit = [&](const LaidGlyph& g, Vector2 offset, Color c) {
        const Rect q{g.quad.x + offset.x, g.quad.y + offset.y, g.quad.width, g.quad.height};
        Vector2 corners[4];
        if (exact) {
            // Whole pixels: the bitmap maps texel to pixel.
            Vector2 ll = m.Apply({q.xMin(), q.yMin()});
            // Only one corner is rounded and the bitmap's size is added to it. Rounding each
            // corner separately could make the quad a pixel wider or narrower than its bitmap.
            ll = {std::round(ll.x), std::round(ll.y)};
            const float w = static_cast<float>(g.pixelWidth), h = static_cast<float>(g.pixelHeight);
            corners[0] = ll;
            corners[1] = {ll.x, ll.y + h};
            corners[2] = {ll.x + w, ll.y + h};
            corners[3] = {ll.x + w, ll.y};
        } else {
            corners[0] = m.Apply({q.xMin(), q.yMin()});
            corners[1] = m.Apply({q.xMin(), q.yMax()});
            corners[2] = m.Apply({q.xMax(), q.yMax()});
            corners[3] = m.Apply({q.xMax(), q.yMin()});
        }
        if (g.italic) {
            const float slant = 0.2f;
            const Vector2 base = m.Apply({q.xMin(), g.baseline + offset.y});
            // Shears about the baseline, in screen pixels: a corner 20 above it moves 4 to the
            // right, one 5 below it moves 1 to the left.
            for (Vector2& p : corners) p.x += (p.y - base.y) * slant;
        }
        mesh.AddGlyph(corners, g.u0, g.v0, g.u1, g.v1, c, g.page);
    };
    if (shadowColor.a > 0) {
        // The shadows of the whole label go into the mesh before its first glyph, so that a shadow
        // does not come after the neighbouring letter it may overlap.
        for (const LaidGlyph& g : l.glyphs) {
            Color s = shadowColor;
            s.a *= colorOf(g).a;
            emit(g, shadowOffset, s);
        }
    }
    for (const LaidGlyph& g : l.glyphs) emit(g, {0, 0}, colorOf(g));
}

}  // namespace Engine
