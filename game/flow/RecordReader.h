#pragma once
// Reads the members of a stored record one by one, keeping what reads well and noting what had to
// fall back to its default, so a damaged save loses only the damaged members.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class RecordReader {
public:
    /// Parses `text`; a text that is not a JSON object leaves every member at its default.
    explicit RecordReader(const std::string& text);

    void Int(const char* member, int& value);
    void Bool(const char* member, bool& value);
    /// A fixed-length array: good entries are kept, missing or bad ones keep `value`'s entry.
    template <size_t N>
    void Bools(const char* member, std::array<bool, N>& value) {
        ReadArray(member, N, [&](size_t i, const nlohmann::ordered_json& e) {
            if (!e.is_boolean()) return false;
            value[i] = e.get<bool>();
            return true;
        });
    }
    template <size_t N>
    void Ints(const char* member, std::array<int, N>& value) {
        ReadArray(member, N, [&](size_t i, const nlohmann::ordered_json& e) {
            return ReadInt(e, value[i]);
        });
    }
    /// Notes members of the text that the record does not have (they would be dropped by the
    /// next save). Call after every member was read.
    void NoteUnknownMembers();
    /// Notes a member whose value is readable but unusable and was reset.
    void Note(std::string what) { repairs_.push_back(std::move(what)); }

    /// What was repaired, one phrase per fault; empty when the text was read as it is.
    const std::vector<std::string>& repairs() const { return repairs_; }

private:
    template <class F>
    void ReadArray(const char* member, size_t n, F readEntry);
    static bool ReadInt(const nlohmann::ordered_json& j, int& value);
    const nlohmann::ordered_json* Member(const char* member);

    nlohmann::ordered_json root_;
    bool isObject_ = false;
    std::vector<std::string> known_;
    std::vector<std::string> repairs_;
};

template <class F>
void RecordReader::ReadArray(const char* member, size_t n, F readEntry) {
    const nlohmann::ordered_json* j = Member(member);
    if (!j) return;
    if (!j->is_array()) {
        repairs_.push_back(std::string(member) + " is not an array");
        return;
    }
    size_t bad = 0;
    for (size_t i = 0; i < n && i < j->size(); ++i)
        if (!readEntry(i, (*j)[i])) ++bad;
    if (j->size() != n)
        repairs_.push_back(std::string(member) + " had " + std::to_string(j->size()) + " entries, not " +
                           std::to_string(n));
    if (bad) repairs_.push_back(std::string(member) + " had " + std::to_string(bad) + " unreadable entries");
}
