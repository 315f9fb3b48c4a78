#pragma once
// Reading JSON that comes from outside the program (content, settings, scripts, saves): never
// throws, refuses nesting deeper than any of our files needs (deep input would overflow the
// stack of every recursive walk over the value), and describes bad values in a few words.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::JsonText {

/// Deeper arrays and objects are refused; our deepest content nests a few dozen levels.
constexpr int kMaxDepth = 256;

/// The deepest nesting of arrays and objects in `text`, stopping once it passes `limit`; strings
/// and (with `comments`) comments are skipped.
int Depth(std::string_view text, bool comments, int limit = kMaxDepth);

/// Parses `text` into `out`. False with `error` ("not valid JSON at line 3, column 5: ...",
/// "nested deeper than 256 levels", "number out of range ...") on any fault.
bool Parse(std::string_view text, nlohmann::json& out, std::string& error, bool comments = true);

/// Text for a message cut to `max` characters: keys, names and paths taken from outside text may
/// be of any length.
inline std::string Short(const std::string& s, size_t max = 1000) {
    return s.size() > max ? s.substr(0, max) + "..." : s;
}

/// A value for a message: scalars as written (a long string cut short), arrays and objects by
/// their size, so a message never grows with the input.
template <class J>
std::string Brief(const J& j) {
    constexpr size_t kMax = 60;
    if (j.is_array()) return j.empty() ? "[]" : "an array of " + std::to_string(j.size());
    if (j.is_object()) return j.empty() ? "{}" : "an object of " + std::to_string(j.size()) + " members";
    std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.size() > kMax) s = s.substr(0, kMax) + "...";
    return s;
}

}  // namespace Engine::JsonText
