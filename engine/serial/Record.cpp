#include "engine/serial/Record.h"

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

void AppendString(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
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
                    out += ch;  // bytes of UTF-8 sequences pass through unchanged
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

}  // namespace RecordJson
}  // namespace Engine
