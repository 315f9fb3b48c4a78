/*
 * Parses a stored text once and hands out its members by name, adding a message to repairs_ for
 * each problem instead of throwing. A value that cannot be read is left untouched, so the caller's
 * default stands. Member remembers each name asked for, and NoteUnknownMembers must therefore run
 * after the last read, or members not yet read would be reported as unknown.
 */
#include "game/flow/RecordReader.h"

#include <algorithm>
#include <limits>

RecordReader::RecordReader(const std::string& text) {
    root_ = nlohmann::ordered_json::parse(text, nullptr, false);
    if (root_.is_discarded()) {
        repairs_.push_back("the text is not JSON");
    } else if (!root_.is_object()) {
        repairs_.push_back(std::string("the text is a JSON ") + root_.type_name() + ", not an object");
    } else {
        isObject_ = true;
    }
}

const nlohmann::ordered_json* RecordReader::Member(const char* member) {
    known_.emplace_back(member);
    // The constructor has already reported the bad text, so members are not listed as missing too.
    if (!isObject_) return nullptr;
    auto it = root_.find(member);
    if (it == root_.end()) {
        repairs_.push_back(std::string(member) + " is missing");
        return nullptr;
    }
    return &*it;
}

bool RecordReader::ReadInt(const nlohmann::ordered_json& j, int& value) {
    // Unsigned numbers also pass is_number_integer, so they are tested first: 18446744073709551615
    // read as int64_t would turn into -1 and be accepted.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        value = static_cast<int>(v);
        return true;
    }
    // A number written with a fraction, such as 3.0, is refused here.
    if (!j.is_number_integer()) return false;
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

void RecordReader::Int(const char* member, int& value) {
    const nlohmann::ordered_json* j = Member(member);
    if (j && !ReadInt(*j, value)) repairs_.push_back(std::string(member) + " is not a 32-bit integer");
}

void RecordReader::Bool(const char* member, bool& value) {
    const nlohmann::ordered_json* j = Member(member);
    if (!j) return;
    if (j->is_boolean()) value = j->get<bool>();
    else repairs_.push_back(std::string(member) + " is not true or false");
}

void RecordReader::NoteUnknownMembers() {
    if (!isObject_) return;
    for (const auto& [key, value] : root_.items())
        if (std::find(known_.begin(), known_.end(), key) == known_.end())
            repairs_.push_back("unknown member " + key + " dropped");
}
