/*
 * Every severity goes through one writer. The prefix is put on the stderr line alone, so the trace
 * record holds the bare text.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Trace.h"

namespace Engine {

namespace {
bool quietLog = false;

void Write(const char* prefix, std::string_view text) {
    // The explicit length is needed because a string_view may lack a terminating null.
    if (!quietLog) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (Trace::Enabled()) Trace::Emit("log", {{"text", std::string(text)}});
}
}  // namespace

void Log::Info(std::string_view text) { Write("", text); }
void Log::Warning(std::string_view text) { Write("warning: ", text); }
void Log::Error(std::string_view text) { Write("error: ", text); }
void Log::SetQuiet(bool quiet) { quietLog = quiet; }

}  // namespace Engine
