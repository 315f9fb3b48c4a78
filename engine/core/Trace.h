#pragma once
// The trace: one JSON record for every effect the game has on the outside world. Tests and
// scripted runs assert on it, so its kinds and fields are stable.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class Trace {
public:
    using Record = nlohmann::ordered_json;

    /// True when any sink or capture would receive records; lets callers skip building them.
    static bool Enabled();
    /// Writes one record of `kind`; `t` and `frame` are added in front of `fields`.
    static void Emit(const char* kind, Record fields = Record::object());
    /// JSON lines to a file, or to stdout for "-". Returns false with `error` set on failure.
    static bool OpenFile(const std::string& path, std::string& error);
    static void CloseFile();
    /// Keeps records in memory (for tests); cleared by StartCapture.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<Record>& Captured();
    /// Captured records of one kind.
    static std::vector<Record> Of(const std::string& kind);
    /// Called for every record (after capture and file).
    static void SetListener(std::function<void(const Record&)> listener);
    static void Flush();
};

}  // namespace Engine
