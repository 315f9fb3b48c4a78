/*
 * Parsing takes two passes. A flat scan over the raw characters measures nesting without
 * recursion, and only text within the limit goes on to nlohmann's parser, whose exceptions become
 * a false return and a short message.
 */
#include "engine/core/JsonText.h"

#include <algorithm>

namespace Engine::JsonText {

// Counts openers without matching bracket kinds or checking grammar. "[{}]" gives 2; with a limit
// of 256 the 257th open level returns 257 at once.
int Depth(std::string_view text, bool comments, int limit) {
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
            }
            // Steps onto the closing slash; the outer loop then moves past it.
            ++i;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // Stray closers can take this below zero; malformed text is left for the parser to
            // report.
            --depth;
        }
    }
    return deepest;
}

bool Parse(std::string_view text, nlohmann::json& out, std::string& error, bool comments) {
    if (Depth(text, comments) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text, nullptr, true, comments);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "at".
        std::string what = e.what();
        const size_t at = what.find("at line");
        const size_t tag = what.find("] ");
        if (at != std::string::npos)
            error = "not valid JSON " + what.substr(at);
        else
            error = "not valid JSON: " + (tag != std::string::npos ? what.substr(tag + 2) : what);
        // The limit covers the whole message, prefix included.
        constexpr size_t kMaxMessage = 160;  // the bad token is quoted, and it may be huge
        if (error.size() > kMaxMessage) error = error.substr(0, kMaxMessage) + "...";
        return false;
    }
    return true;
}

}  // namespace Engine::JsonText
