#pragma once
// Text layout: rich-text parsing, line breaking, alignment and best fit, in canvas units. No
// GL: headless runs lay out exactly what the window would draw.
//
// Rich text: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <b>, <i>, <size=N>, each closed by
// its </tag>, nested freely. A tag that does not parse, or a closing tag with nothing open,
// shows as typed. A span's colour fades with the label: its alpha is multiplied by the label's.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/render/TextMesh.h"  // TextAnchor: one set of anchors for UI and 3D labels
#include "engine/ui/UiGeometry.h"

namespace Engine {

class Font;

enum class HorizontalWrapMode : uint8_t { Wrap = 0, Overflow = 1 };
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr const char* names[] = {"wrap", "overflow"};
};
enum class VerticalWrapMode : uint8_t { Truncate = 0, Overflow = 1 };
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr const char* names[] = {"truncate", "overflow"};
};
enum class FontStyle : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
template <>
struct EnumNames<FontStyle> {
    static constexpr const char* names[] = {"normal", "bold", "italic", "boldAndItalic"};
};

struct TextSettings {
    float fontSize = 40;  ///< canvas units (the em height)
    Color color{1, 1, 1, 1};
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;  ///< multiple of the font's line height
    bool bestFit = false;   ///< shrink the base size (down to minSize) until the text fits
    int minSize = 10;
    int maxSize = 40;
    bool operator==(const TextSettings&) const = default;
};

/// One character with the style its tags gave it.
struct StyledChar {
    char32_t codepoint = 0;
    Color color;
    bool colorFromTag = false;
    float size = 0;  ///< canvas units
    bool sizeFromTag = false;
    bool bold = false;
    bool italic = false;
};

struct LaidGlyph {
    char32_t codepoint = 0;
    Rect quad;                             ///< where the bitmap goes, in the label's local units
    float baseline = 0;                    ///< y of the baseline (local units), for italic slant
    int page = 0;                          ///< atlas page
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< atlas texel rect, v0 the top row
    int pixelWidth = 0, pixelHeight = 0;   ///< bitmap size (px)
    Color color;
    bool colorFromTag = false;  ///< a <color> span set it (else it is the label's colour)
    bool italic = false;
    int line = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;  ///< visible glyphs (blanks left out)
    int lineCount = 0;
    float width = 0;     ///< widest line (local units)
    float height = 0;    ///< all lines
    float fontSize = 0;  ///< base size used (after best fit)
    bool fits = true;    ///< every line fits the rect
};

/// Splits rich text into styled characters (tags removed when `rich`).
std::vector<StyledChar> ParseRichText(std::string_view text, const TextSettings& settings);
/// Lays text out in `rect` (local units); `pixelsPerUnit` is the screen pixels per canvas unit,
/// the size glyphs are rasterised at.
TextLayout LayoutText(Font& font, std::string_view text, const TextSettings& settings, Rect rect,
                      float pixelsPerUnit);
/// Reads "#RRGGBB", "#RRGGBBAA" or a colour name; false when neither.
bool ParseColorName(std::string_view value, Color& out);

}  // namespace Engine
