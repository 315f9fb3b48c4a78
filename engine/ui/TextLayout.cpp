/*
 * Turns a string into positioned glyph quads. ParseRichText strips the tags and gives each
 * character its style, BreakLines cuts the characters into lines, and Place measures those lines,
 * aligns them in the rect and emits the quads. LayoutText runs these steps and, with best fit on,
 * repeats Place at different base sizes. Glyphs are measured at whole pixel sizes and the results
 * divided by the pixels per unit, so positions come out in canvas units. The y axis points up:
 * lines start at the top of the rect and move towards smaller y.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/render/text/Font.h"

namespace Engine {

namespace {

struct NamedColor {
    const char* name;
    uint32_t rgb;
};
// Names must be lower case here, because ParseColorName lowers its input before comparing.
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Strips one matching pair of quotes. A lone or mismatched quote stays in the value, which then
// fails to parse as a colour or size.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// BreakLines allows a break beside these characters without a blank. The wide space U+3000 lies in
// these ranges too, but IsSpace is tested first there.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF) ||
           (c >= 0x3000 && c <= 0x303F);
}
/// Punctuation that must not start a line.
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view s = U"！？。，、：；）》」』】〕〉…—～!?,.:;)]}%·";
    return s.find(c) != std::u32string_view::npos;
}
/// Punctuation that must not end a line.
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view s = U"（《「『【〔〈([{";
    return s.find(c) != std::u32string_view::npos;
}
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Colours and sizes are kept as stacks because a closing tag must bring back the enclosing value;
// bold and italic need no more than a nesting depth.
struct Stack {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0, italic = 0;
};

/// Applies a tag (the text between < and >) to the stack; false when it is not a tag.
bool ApplyTag(std::string_view tag, Stack& st) {
    const bool closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    const size_t eq = tag.find('=');
    const std::string name = Lower(tag.substr(0, eq));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : Unquote(tag.substr(eq + 1));
    // Each kind of tag closes its own latest opening, whatever else is open, so <b><i>x</b></i> is
    // accepted.
    if (closing) {
        if (eq != std::string_view::npos) return false;
        if (name == "color" && !st.colors.empty()) return st.colors.pop_back(), true;
        if (name == "size" && !st.sizes.empty()) return st.sizes.pop_back(), true;
        if (name == "b" && st.bold > 0) return --st.bold, true;
        if (name == "i" && st.italic > 0) return --st.italic, true;
        return false;
    }
    if (name == "b" && eq == std::string_view::npos) return ++st.bold, true;
    if (name == "i" && eq == std::string_view::npos) return ++st.italic, true;
    if (name == "color") {
        Color c;
        if (!ParseColorName(value, c)) return false;
        st.colors.push_back(c);
        return true;
    }
    if (name == "size") {
        float v = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole value must be a number above 0 and up to 1000, so "12px" is refused because
        // parsing stops before its end. Written as !(v > 0), the test refuses NaN as well.
        if (ec != std::errc() || p != value.data() + value.size() || !(v > 0) || v > 1000)
            return false;
        st.sizes.push_back(v);
        return true;
    }
    return false;
}

struct Line {
    size_t begin = 0, end = 0;  // [begin, end) of the styled chars
    float width = 0;
    float ascent = 0, height = 0;
};

struct Measured {
    float advance = 0;  // local units
};

// Rounds to whole pixels with a floor of 1: size 40 at 0.5 pixels per unit gives 20.
int PixelSize(float size, float pixelsPerUnit) {
    return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
}

// How far one character moves the pen, in canvas units. Pass null for prev at the start of a line,
// so that no kerning is taken from the line above. A tab counts as four spaces in the same style.
float Advance(Font& font, const StyledChar& c, const StyledChar* prev, float ppu) {
    if (c.codepoint == U'\t')
        return Advance(font, StyledChar{U' ', c.color, false, c.size, false, c.bold, c.italic},
                       nullptr, ppu) *
               4;
    const int px = PixelSize(c.size, ppu);
    float a = font.GetGlyph(c.codepoint, px, c.bold).advance;
    // Kerning is looked up at one pixel size, so a pair of differently sized characters gets none.
    if (prev && prev->size == c.size)
        a += font.Kerning(prev->codepoint, c.codepoint, static_cast<float>(px));
    return a / ppu;
}

// Fills each line greedily. When a character would pass maxWidth, the line is cut at the last
// break point seen, or just before that character if there is none. Newlines belong to no line, so
// empty text yields one empty line and a trailing newline adds another.
std::vector<Line> BreakLines(Font& font, const std::vector<StyledChar>& chars,
                             const TextSettings& s, float maxWidth, float ppu) {
    std::vector<Line> lines;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    size_t begin = 0;
    float pen = 0;
    size_t lastBreak = 0;  // a line may start here (0: none yet in this line)
    auto widthOf = [&](size_t b, size_t e) {
        float w = 0;
        while (e > b && IsSpace(chars[e - 1].codepoint)) --e;  // trailing blanks take no room
        for (size_t k = b; k < e; ++k)
            w += Advance(font, chars[k], k > b ? &chars[k - 1] : nullptr, ppu);
        return w;
    };
    auto finish = [&](size_t e) { lines.push_back({begin, e, widthOf(begin, e), 0, 0}); };
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t cp = chars[i].codepoint;
        if (cp == U'\n') {
            finish(i);
            begin = i + 1;
            pen = 0;
            lastBreak = 0;
            continue;
        }
        if (i > begin) {
            const char32_t before = chars[i - 1].codepoint;
            // The break comes after a run of blanks, so they stay at the end of the upper line,
            // where widthOf ignores them.
            if (IsSpace(before) && !IsSpace(cp))
                lastBreak = i;
            else if ((IsCjk(before) || IsCjk(cp)) && !IsSpace(cp) && !NoLineStart(cp) &&
                     !NoLineEnd(before))
                lastBreak = i;
        }
        const float adv = Advance(font, chars[i], i > begin ? &chars[i - 1] : nullptr, ppu);
        // With maxWidth 45 and every advance 10, "ab cd" overflows at 'd' (40 + 10). The line is
        // cut at 'c', giving "ab " with width 20, then "cd". Requiring i > begin leaves at least
        // one character on each line, so even a rect of zero width makes progress. The small
        // tolerance absorbs rounding in the summed advances.
        if (wrap && i > begin && !IsSpace(cp) && pen + adv > maxWidth + 1e-3f) {
            size_t at = lastBreak > begin ? lastBreak : i;
            finish(at);
            begin = at;
            lastBreak = 0;
            pen = 0;
            // The characters between the break and i have moved to the new line, so the pen is
            // measured again from its start.
            for (size_t k = begin; k < i; ++k)
                pen += Advance(font, chars[k], k > begin ? &chars[k - 1] : nullptr, ppu);
        }
        pen += adv;
    }
    finish(chars.size());
    return lines;
}

TextLayout Place(Font& font, const std::vector<StyledChar>& chars, const TextSettings& s, Rect rect,
                 float ppu) {
    TextLayout out;
    out.fontSize = s.fontSize;
    std::vector<Line> lines = BreakLines(font, chars, s, rect.width, ppu);
    float total = 0;
    for (Line& l : lines) {
        float asc = 0, height = 0;
        for (size_t k = l.begin; k < l.end; ++k) {
            // The tallest character decides, so one large <size> span raises the height of its
            // whole line.
            FontMetrics m = font.Metrics(static_cast<float>(PixelSize(chars[k].size, ppu)));
            asc = std::max(asc, m.ascent / ppu);
            height = std::max(height, m.lineHeight() / ppu);
        }
        if (l.begin == l.end) {  // an empty line keeps the base size's height
            FontMetrics m = font.Metrics(static_cast<float>(PixelSize(s.fontSize, ppu)));
            asc = m.ascent / ppu;
            height = m.lineHeight() / ppu;
        }
        l.ascent = asc;
        // Line spacing scales the height but not the ascent, so the first baseline of top-aligned
        // text stays put when the spacing changes.
        l.height = height * s.lineSpacing;
        total += l.height;
        out.width = std::max(out.width, l.width);
    }
    out.height = total;
    out.lineCount = static_cast<int>(lines.size());
    // Wrapped text can still fail on width, when a single character is wider than the rect.
    out.fits = total <= rect.height + 1e-3f && out.width <= rect.width + 1e-3f;

    // Anchors are numbered row by row, three to a row: value 5 gives row 1 and column 2, centred
    // vertically at the right edge.
    const int row = static_cast<int>(s.alignment) / 3, col = static_cast<int>(s.alignment) % 3;
    float top = rect.yMax();
    // For a rect 100 high and text 60 high, a middle row starts 20 below the top and a bottom row
    // 40 below. Text taller than the rect makes the difference negative, so it spills out at both
    // ends or upwards.
    if (row == 1) top -= (rect.height - total) * 0.5f;
    if (row == 2) top -= rect.height - total;
    const float pageSize = static_cast<float>(Font::PageSize);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // Truncation drops whole lines, starting with the first whose lower edge leaves the rect.
        // The line count, width and height were set earlier and still include the dropped lines.
        if (s.verticalOverflow == VerticalWrapMode::Truncate &&
            top - l.height < rect.yMin() - 1e-3f) {
            out.fits = false;
            break;
        }
        float x = rect.x;
        if (col == 1) x += (rect.width - l.width) * 0.5f;
        if (col == 2) x += rect.width - l.width;
        // Baselines on whole pixels keep glyph bitmaps unblurred when the label is not scaled.
        const float baseline = std::round((top - l.ascent) * ppu) / ppu;
        size_t b = l.begin;
        // The loop stops at the start of the text and after a newline, so indentation typed there
        // is kept.
        while (b < l.end && IsSpace(chars[b].codepoint) && b > 0 && chars[b - 1].codepoint != U'\n')
            ++b;  // wrapped lines drop leading blanks
        for (size_t k = b; k < l.end; ++k) {
            const StyledChar& c = chars[k];
            // Uses the same equal-size rule as Advance. The two must change together, or lines
            // would be aligned by a width other than the one drawn.
            x += (k > b && chars[k - 1].size == c.size)
                     ? font.Kerning(chars[k - 1].codepoint, c.codepoint,
                                    static_cast<float>(PixelSize(c.size, ppu))) /
                           ppu
                     : 0.0f;
            if (c.codepoint == U'\t') {
                x += Advance(font, c, nullptr, ppu);
                continue;
            }
            const Glyph& g = font.GetGlyph(c.codepoint, PixelSize(c.size, ppu), c.bold);
            // Blanks have no bitmap: they move the pen but add no quad.
            if (g.width > 0 && g.height > 0) {
                LaidGlyph lg;
                lg.codepoint = c.codepoint;
                // Only the quad's position is snapped to a pixel. x keeps its fraction, so
                // rounding errors do not build up along the line.
                const float gx = std::round(x * ppu) / ppu + g.bearingX / ppu;
                const float gTop = baseline + g.bearingY / ppu;
                // The bitmap hangs down from gTop, while a rect's y is its lower edge, hence the
                // height taken off.
                lg.quad = {gx, gTop - g.height / ppu, g.width / ppu, g.height / ppu};
                lg.baseline = baseline;
                lg.page = g.page;
                lg.u0 = g.atlasX / pageSize;
                lg.v0 = g.atlasY / pageSize;
                lg.u1 = (g.atlasX + g.width) / pageSize;
                lg.v1 = (g.atlasY + g.height) / pageSize;
                lg.pixelWidth = g.width;
                lg.pixelHeight = g.height;
                lg.color = c.color;
                lg.colorFromTag = c.colorFromTag;
                lg.italic = c.italic;
                lg.line = static_cast<int>(li);
                out.glyphs.push_back(lg);
            }
            x += g.advance / ppu;
        }
        top -= l.height;
    }
    return out;
}

}  // namespace

bool ParseColorName(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        float ch[4] = {0, 0, 0, 1};
        // The length check above leaves 6 or 8 digits, so hex[i + 1] exists. "#FF8000" reads as
        // 255, 128, 0, and with no fourth pair alpha stays 1. A bad digit returns before out is
        // written.
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    const std::string name = Lower(value);
    for (const NamedColor& n : kNamed)
        if (name == n.name) {
            out = {((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f,
                   (n.rgb & 0xFF) / 255.0f, 1.0f};
            return true;
        }
    return false;
}

std::vector<StyledChar> ParseRichText(std::string_view text, const TextSettings& s) {
    std::vector<StyledChar> out;
    // A character takes at least one byte, so the byte count is room enough.
    out.reserve(text.size());
    Stack st;
    const bool baseBold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
    const bool baseItalic =
        s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
    for (size_t i = 0; i < text.size();) {
        if (s.richText && text[i] == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            // A tag must close before the next '<'. In "a < <b>x</b>" the first '<' is therefore
            // kept as text and the scan goes on to find <b>.
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close) &&
                ApplyTag(text.substr(i + 1, close - i - 1), st)) {
                i = close + 1;
                continue;
            }
        }
        StyledChar c;
        // DecodeUtf8 moves i past the bytes it reads, which is why the loop has no step of its
        // own.
        c.codepoint = DecodeUtf8(text, i);
        // Dropping carriage returns makes "\r\n" behave as a single newline.
        if (c.codepoint == U'\r') continue;
        if (st.colors.empty()) {
            c.color = s.color;
        } else {
            c.color = st.colors.back();
            c.color.a *= s.color.a;
            c.colorFromTag = true;
        }
        // Remembered for best fit, which resizes only the characters that have no <size> span.
        c.sizeFromTag = !st.sizes.empty();
        c.size = c.sizeFromTag ? st.sizes.back() : s.fontSize;
        c.bold = baseBold || st.bold > 0;
        c.italic = baseItalic || st.italic > 0;
        out.push_back(c);
    }
    return out;
}

TextLayout LayoutText(Font& font, std::string_view text, const TextSettings& settings, Rect rect,
                      float pixelsPerUnit) {
    // Place and Advance divide by this, so a zero or negative scale is raised to a small positive
    // one.
    const float ppu = std::max(pixelsPerUnit, 1e-3f);
    std::vector<StyledChar> chars = ParseRichText(text, settings);
    if (!settings.bestFit) return Place(font, chars, settings, rect, ppu);

    // The largest base size that fits, by bisection over whole sizes.
    auto withSize = [&](int size) {
        TextSettings s = settings;
        s.fontSize = static_cast<float>(size);
        // The characters are shared between trials and resized in place, so each trial resets
        // every untagged size. Sizes from tags stay as they are, and may keep the text from
        // fitting at any base size.
        for (StyledChar& c : chars)
            if (!c.sizeFromTag) c.size = s.fontSize;
        return Place(font, chars, s, rect, ppu);
    };
    // Taking the smaller limit as lo keeps lo at or below hi even when the two are swapped, and at
    // least 1.
    int lo = std::max(1, std::min(settings.minSize, settings.maxSize)),
        hi = std::max(lo, settings.maxSize);
    TextLayout best = withSize(hi);
    if (best.fits) return best;
    // hi is always a size that failed. From 10 and 40 the first trial is 25; if that fits, the
    // next is 32, otherwise 17. The loop ends when the two are neighbours.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        TextLayout l = withSize(mid);
        if (l.fits)
            lo = mid;
        else
            hi = mid;
    }
    // The last trial may have been at another size, so lo is laid out again. If no trial fitted,
    // lo is still the minimum and the result's fits flag tells whether that was enough.
    return withSize(lo);
}

}  // namespace Engine
