// The script reader: any script is read or refused with one short message.
#include <cstdlib>

#include "engine/input/Script.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Script script;
    std::string error;
    const bool ok = script.Parse(FuzzSupport::Text(data, size), "fuzz", error);
    if (!ok && (error.empty() || error.size() > 4096)) std::abort();
    if (ok && !(script.lastActionSeconds() >= 0 && script.lastActionSeconds() <= 2.0e7))
        std::abort();
    return 0;
}
