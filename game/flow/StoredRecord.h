#pragma once
// Reading a stored save record without losing more than the damaged members.
#include <string>
#include <vector>

#include "engine/serial/Record.h"

namespace StoredRecord {

/// Member names of a record type, in order.
template <class R>
std::vector<std::string> MemberNames() {
    std::vector<std::string> names;
    R probe;
    probe.Members([&](const char* name, auto&) { names.emplace_back(name); });
    return names;
}

/// Names of the members of `text` (a JSON object) that `known` does not list.
std::vector<std::string> UnknownMembers(const std::string& text,
                                        const std::vector<std::string>& known);

/// A member name for a message: names taken from the stored text may be of any length.
inline std::string ShortName(const std::string& name) {
    constexpr size_t kMax = 60;
    return name.size() > kMax ? name.substr(0, kMax) + "..." : name;
}

/// Reads `text` into a new record: members that read well are kept, the rest keep the new
/// record's defaults, fixed arrays keep the entries both have. `repairs` lists every fault,
/// including members the record does not know (the next save would drop them).
template <class R>
R Read(const std::string& text, std::vector<std::string>& repairs) {
    R record;
    const Engine::RecordReadResult result = Engine::RecordJson::Read(text, record);
    repairs.clear();
    for (const auto& issue : result.issues)
        repairs.push_back(issue.member.empty() ? issue.problem
                                               : ShortName(issue.member) + ": " + issue.problem);
    if (result.parsed)
        for (const auto& name : UnknownMembers(text, MemberNames<R>()))
            repairs.push_back(ShortName(name) + ": unknown member");
    return record;
}

}  // namespace StoredRecord
