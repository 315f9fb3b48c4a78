/*
 * Lists the top-level keys of a stored text that a record type does not have.
 */
#include "game/flow/StoredRecord.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace StoredRecord {

std::vector<std::string> UnknownMembers(const std::string& text,
                                        const std::vector<std::string>& known) {
    std::vector<std::string> unknown;
    // This json type keeps its keys sorted, so the names come out in that order and not in the
    // text's.
    nlohmann::json j;
    if (std::string e; !Engine::JsonText::Parse(text, j, e, false) || !j.is_object())
        return unknown;
    for (const auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end()) unknown.push_back(key);
    return unknown;
}

}  // namespace StoredRecord
