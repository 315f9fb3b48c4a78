/*
 * Builds one JSON record per Emit call and hands it to whichever sinks are on: a file or stdout, a
 * listener, and an in-memory capture. The sinks share one static state and can be on together;
 * with none on, Emit returns before building the record.
 */
#include "engine/core/Trace.h"

#include <cstdio>

#include "engine/core/Time.h"

namespace Engine {

namespace {
struct TraceState {
    FILE* file = nullptr;
    bool ownsFile = false;
    bool capturing = false;
    std::vector<Trace::Record> captured;
    std::function<void(const Trace::Record&)> listener;
};
TraceState& S() {
    static TraceState s;
    return s;
}
}  // namespace

bool Trace::Enabled() { return S().file || S().capturing || S().listener; }

void Trace::Emit(const char* kind, Record fields) {
    TraceState& s = S();
    if (!Enabled()) return;
    Record r = Record::object();
    r["t"] = static_cast<double>(Time::unscaledTicks) / static_cast<double>(Time::TicksPerSecond);
    r["frame"] = Time::frameCount;
    r["kind"] = kind;
    if (fields.is_object()) {
        // A field named t, frame or kind replaces the value set above and keeps its place in
        // front.
        for (auto& [k, v] : fields.items()) r[k] = v;
    }
    if (s.file) {
        // Invalid UTF-8 is written as the replacement character; the default handler would throw.
        std::string line = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), s.file);
    }
    if (s.listener) s.listener(r);
    // The record is moved away here, so this stays last. A listener that reads Captured does not
    // find the current record yet.
    if (s.capturing) s.captured.push_back(std::move(r));
}

bool Trace::OpenFile(const std::string& path, std::string& error) {
    // The earlier file is closed first, so a failed open leaves the trace without a file.
    CloseFile();
    TraceState& s = S();
    if (path == "-") {
        s.file = stdout;
        s.ownsFile = false;
        return true;
    }
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) {
        error = "cannot open trace file '" + path + "' for writing";
        return false;
    }
    s.ownsFile = true;
    return true;
}

void Trace::CloseFile() {
    TraceState& s = S();
    // Stdout belongs to the process and is only flushed.
    if (s.file && s.ownsFile) std::fclose(s.file);
    else if (s.file) std::fflush(s.file);
    s.file = nullptr;
    s.ownsFile = false;
}

void Trace::Flush() {
    if (S().file) std::fflush(S().file);
}

void Trace::StartCapture() {
    S().capturing = true;
    S().captured.clear();
}
void Trace::StopCapture() {
    S().capturing = false;
    S().captured.clear();
}
const std::vector<Trace::Record>& Trace::Captured() { return S().captured; }

std::vector<Trace::Record> Trace::Of(const std::string& kind) {
    std::vector<Record> out;
    // The const lookup needs the key to exist; Emit puts it in each record.
    for (const Record& r : S().captured)
        if (r["kind"] == kind) out.push_back(r);
    return out;
}

void Trace::SetListener(std::function<void(const Record&)> listener) { S().listener = std::move(listener); }

}  // namespace Engine
