#pragma once
// Stored records: plain structs written as compact JSON whose members are the record's fields,
// named as the fields and in declaration order. A record lists its members once, in order:
//
//   struct Progress {
//       int32_t level = 0;
//       std::array<bool, 3> owned{true, false, false};
//       float volume = 1.0f;
//       template <class V> void Members(V&& v) { v("level", level); v("owned", owned); v("volume", volume); }
//   };
//   std::string text = RecordJson::Write(progress);   // {"level":0,"owned":[true,false,false],"volume":1.0}
//   RecordReadResult r = RecordJson::Read(text, progress);
//
// Members may be integers, bools, 32-bit floats, strings, enums (as their numbers), std::vector
// and std::array of those, and nested records. Integers are written in decimal, floats as the
// shortest text that reads back as the same float, always with a decimal point (1.0, 0.1),
// strings escaped as JSON requires (UTF-8 is kept as it is; a byte that is not UTF-8 is
// written as U+FFFD, so the text always reads back).
//
// Reading never guesses: a member that is missing or of the wrong type keeps the value it had
// and is reported; a fixed-size array of another length reads the elements both have and is
// reported. The caller decides what to repair.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace Engine {

/// A member that could not be read as stored: its path ("owned", "tower[3]", "inner.level") and why.
struct RecordIssue {
    std::string member;
    std::string problem;
};

struct RecordReadResult {
    bool parsed = false;  ///< the text was one JSON object
    std::vector<RecordIssue> issues;
    /// Every member read as stored.
    bool ok() const { return parsed && issues.empty(); }
    /// One line naming every issue ("" when ok).
    std::string Describe() const;
};

namespace RecordJson {

/// JSON whose numbers with a fraction are parsed straight to float, so a stored float reads back
/// bit for bit (a detour through double could round twice).
using Document = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

/// Appends `s` as a JSON string literal.
void AppendString(std::string& out, std::string_view s);
/// Appends the shortest text that reads back as `f`, with a decimal point; null for NaN and
/// infinities, which JSON cannot hold (the reader then reports the member).
void AppendFloat(std::string& out, float f);

namespace detail {
template <class T, class = void>
struct IsRecord : std::false_type {};
struct NullVisitor {
    template <class M>
    void operator()(const char*, M&) {}
};
template <class T>
struct IsRecord<T, std::void_t<decltype(std::declval<T&>().Members(std::declval<NullVisitor&>()))>>
    : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
void WriteValue(std::string& out, const T& v);

struct Writer {
    std::string& out;
    bool first = true;
    template <class M>
    void operator()(const char* name, M& member) {
        if (!first) out += ',';
        first = false;
        AppendString(out, name);
        out += ':';
        WriteValue(out, member);
    }
};

template <class T>
void WriteValue(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue(out, static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T>) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, v);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(!sizeof(T), "records store 32-bit floats");
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, v);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, e);
        }
        out += ']';
    } else {
        static_assert(IsRecord<T>::value, "a record member must be a number, bool, string, array or record");
        out += '{';
        Writer w{out};
        const_cast<T&>(v).Members(w);  // the writer only reads
        out += '}';
    }
}

template <class T>
bool ReadValue(const Document& j, T& v, const std::string& path, std::vector<RecordIssue>& issues);

struct Reader {
    const Document& object;
    const std::string& prefix;
    std::vector<RecordIssue>& issues;
    template <class M>
    void operator()(const char* name, M& member) {
        const std::string path = prefix.empty() ? std::string(name) : prefix + "." + name;
        auto it = object.find(name);
        if (it == object.end()) {
            issues.push_back({path, "missing"});
            return;
        }
        ReadValue(*it, member, path, issues);
    }
};

/// Reads into a temporary so a failed member keeps its old value.
template <class T>
bool ReadValue(const Document& j, T& v, const std::string& path, std::vector<RecordIssue>& issues) {
    auto fail = [&](std::string problem) {
        issues.push_back({path, std::move(problem) + ", got " + JsonText::Brief(j)});
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return fail("expected true or false");
        v = j.template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> u{};
        if (!ReadValue(j, u, path, issues)) return false;
        v = static_cast<T>(u);
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            uint64_t u = j.template get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return fail("integer out of range");
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            int64_t i = j.template get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (i < 0) return fail("integer out of range");
            }
            if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return fail("integer out of range");
            v = static_cast<T>(i);
        } else {
            return fail("expected an integer");
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return fail("expected a number");
        float f = j.template get<float>();
        if (!std::isfinite(f)) return fail("number out of range");
        v = f;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return fail("expected a string");
        v = j.template get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return fail("expected an array");
        T out(j.size());
        bool all = true;
        for (size_t i = 0; i < j.size(); ++i)
            all &= ReadValue(j[i], out[i], path + "[" + std::to_string(i) + "]", issues);
        v = std::move(out);
        return all;
    } else if constexpr (IsArray<T>::value) {
        if (!j.is_array()) return fail("expected an array");
        bool all = true;
        const size_t n = std::min(j.size(), v.size());
        for (size_t i = 0; i < n; ++i) all &= ReadValue(j[i], v[i], path + "[" + std::to_string(i) + "]", issues);
        if (j.size() != v.size()) {
            issues.push_back({path, "expected " + std::to_string(v.size()) + " elements, got " +
                                        std::to_string(j.size())});
            return false;
        }
        return all;
    } else {
        static_assert(IsRecord<T>::value, "a record member must be a number, bool, string, array or record");
        if (!j.is_object()) return fail("expected an object");
        const size_t before = issues.size();
        Reader r{j, path, issues};
        v.Members(r);
        return issues.size() == before;
    }
    return true;
}
}  // namespace detail

/// The record as compact JSON, members in declaration order.
template <class R>
std::string Write(const R& record) {
    std::string out;
    detail::WriteValue(out, record);
    return out;
}

/// The same text into `out`, replacing what it held; its storage is reused, so a record written
/// again and again (a save in play) allocates nothing once the buffer has grown to it.
template <class R>
void WriteInto(std::string& out, const R& record) {
    out.clear();
    detail::WriteValue(out, record);
}

/// Parses a stored text into `doc`. Numbers beyond float range become infinities, so only their
/// member fails to read; a key that appears twice is reported in `issues` (the last one counts);
/// nesting deeper than JsonText::kMaxDepth is refused. False with `error` when the text is not
/// JSON.
bool Parse(std::string_view text, Document& doc, std::vector<RecordIssue>& issues,
           std::string& error);

/// Reads what `text` holds into `record`; members that cannot be read keep their values and
/// are reported.
template <class R>
RecordReadResult Read(std::string_view text, R& record) {
    static_assert(detail::IsRecord<R>::value, "Read needs a record with Members()");
    RecordReadResult result;
    Document doc;
    std::string error;
    if (!Parse(text, doc, result.issues, error) || !doc.is_object()) {
        result.issues.clear();
        result.issues.push_back({"", error.empty() ? "not a JSON object" : error});
        return result;
    }
    result.parsed = true;
    const std::string prefix;
    detail::Reader r{doc, prefix, result.issues};
    record.Members(r);
    return result;
}

}  // namespace RecordJson
}  // namespace Engine
