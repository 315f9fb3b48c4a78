/*
 * Writes the strings and floats of a stored record as JSON text and turns stored text back into a
 * document tree that the record readers walk. Going out, the two append functions add to the
 * caller's buffer and escape or replace whatever JSON cannot hold. Coming in, Parse drives a SAX
 * parser whose events reach a Builder, which fills the caller's document in place and notes
 * repeated keys in the caller's issue list. A fault in the text ends the parse and leaves the
 * document null, with the reason in the error string.
 */
#include "engine/serial/Record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {

std::string RecordReadResult::Describe() const {
    std::string out;
    for (const RecordIssue& i : issues) {
        if (!out.empty()) out += "; ";
        out += i.member.empty() ? i.problem : i.member + ": " + i.problem;
    }
    return out;
}

namespace RecordJson {

namespace {
/// Length of the well-formed UTF-8 sequence starting at s[i] (1 to 4), or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t n;
    // The narrowed ranges for the lead bytes E0, ED, F0 and F4 shut out overlong forms, surrogates
    // and code points above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    // The length test comes first so that a sequence cut off by the end of the string is never
    // read past it.
    if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

void AppendString(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // JSON text is UTF-8: a byte that starts no well-formed sequence would make the whole
            // record unreadable next time, so it is written as U+FFFD instead.
            const size_t n = Utf8Length(s, i);
            if (n == 0) {
                // Just one byte is consumed here, so scanning resumes at the very next one: E2 82
                // followed by "A" gives two U+FFFD and then "A".
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s.substr(i, n));
                // The loop's own increment steps over the last byte of the sequence.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void AppendFloat(std::string& out, float f) {
    if (!std::isfinite(f)) {
        out += "null";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);  // shortest text that reads back as f
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    size_t e = text.find('e');
    // Three shapes can come back: "0.1" already has its point, "1" becomes "1.0", and "1e+20"
    // needs the ".0" ahead of the exponent, giving "1.0e+20". Without a point, "-0" would be read
    // as an integer and lose its sign.
    if (text.find('.') != std::string_view::npos) {
        out += text;
    } else if (e == std::string_view::npos) {
        out += text;
        out += ".0";
    } else {
        out += text.substr(0, e);
        out += ".0";
        out += text.substr(e);
    }
}

namespace {

/// Parses with a wide float type and builds the float document: a stored number keeps its exact
/// float (read from its text), one beyond float range becomes an infinity the member check
/// refuses, and the rest of the record still reads.
using Wide = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, long double>;

class Builder {
public:
    Builder(Document& root, std::vector<RecordIssue>& issues) : root_(root), issues_(issues) {}

    bool null() { return Put(Document(nullptr)); }
    bool boolean(bool v) { return Put(Document(v)); }
    bool number_integer(std::int64_t v) { return Put(Document(v)); }
    bool number_unsigned(std::uint64_t v) { return Put(Document(v)); }
    // Converts from the text rather than from v, which avoids rounding twice. v decides only when
    // the text alone cannot: out of range, its size tells underflow from overflow (1e-50 gives 0,
    // 1e50 gives infinity, each keeping its sign), and if the text is not consumed whole, v is
    // clamped and narrowed.
    bool number_float(long double v, const std::string& text) {
        float f = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, f);
        if (ec == std::errc::result_out_of_range)
            f = std::fabs(v) < 1 ? (std::signbit(v) ? -0.0f : 0.0f)
                                 : (std::signbit(v) ? -HUGE_VALF : HUGE_VALF);
        else if (ec != std::errc() || ptr != end)
            f = static_cast<float>(std::clamp<long double>(v, -HUGE_VALF, HUGE_VALF));
        return Put(Document(f));
    }
    bool string(std::string& v) { return Put(Document(std::move(v))); }
    bool binary(Wide::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(Document::object()); }
    bool key(std::string& k) {
        Frame& top = stack_.back();
        // Must run before the key is moved into the frame, since both the lookup and the path need
        // it. Parsing goes on, and the later value overwrites the earlier one through Slot.
        if (top.value->contains(k)) issues_.push_back({Path(k), "appears more than once"});
        top.key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Document::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        // Keeps the library's message from the position onwards and drops its prefix.
        const size_t at = what.find("at line");
        error =
            "not valid JSON" + (at != std::string::npos ? " " + what.substr(at) : std::string());
        if (error.size() > 160) error = error.substr(0, 160) + "...";
        return false;
    }

    std::string error;

private:
    struct Frame {
        // Points into the tree under root_. It stays valid while the frame is open because an
        // array grows only when it is the top frame, so no ancestor reallocates beneath an open
        // child.
        Document* value;
        std::string key;
    };
    /// Where the next value goes.
    Document* Slot() {
        if (stack_.empty()) return &root_;
        Frame& top = stack_.back();
        if (top.value->is_array()) {
            top.value->push_back(Document());
            return &top.value->back();
        }
        return &(*top.value)[top.key];
    }
    bool Put(Document v) {
        *Slot() = std::move(v);
        return true;
    }
    bool Open(Document v) {
        // Returning false makes the parser stop, and Parse then reports the error set here.
        if (stack_.size() >= static_cast<size_t>(JsonText::kMaxDepth)) {
            error = "nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels";
            return false;
        }
        Document* slot = Slot();
        *slot = std::move(v);
        stack_.push_back({slot, {}});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    // Names a key of the innermost open object, walking the outer frames for the way there. The
    // top frame is left out because k stands for its step. A repeated "a" in the second element of
    // "tower" gives "tower[1].a".
    std::string Path(const std::string& k) const {
        std::string p;
        for (size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            if (f.value->is_array())
                p += "[" + std::to_string(f.value->size() - 1) + "]";
            else
                p += (p.empty() ? "" : ".") + f.key;
        }
        return p.empty() ? k : p + "." + k;
    }

    Document& root_;
    std::vector<RecordIssue>& issues_;
    std::vector<Frame> stack_;
};

}  // namespace

// Any JSON value is accepted at the top level, so callers needing an object must check for it.
// Issues are appended, not cleared, and may hold repeated keys found before a failure.
bool Parse(std::string_view text, Document& doc, std::vector<RecordIssue>& issues,
           std::string& error) {
    doc = Document();
    Builder b(doc, issues);
    bool ok = false;
    try {
        ok = Wide::sax_parse(text, &b);
    } catch (const nlohmann::json::exception&) {
        b.error = "not valid JSON";
    }
    if (!ok) {
        error = b.error.empty() ? "not valid JSON" : b.error;
        // Drops the partly built tree so that a caller cannot mistake it for a result.
        doc = Document();
        return false;
    }
    return true;
}

}  // namespace RecordJson
}  // namespace Engine
