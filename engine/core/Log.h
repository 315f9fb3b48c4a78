#pragma once
// The engine log: plain lines on stderr, each also a `log` trace record.
#include <string>
#include <string_view>

namespace Engine {

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    /// Suppresses the stderr copy (the trace record is still written); for quiet test runs.
    static void SetQuiet(bool quiet);
};

}  // namespace Engine
