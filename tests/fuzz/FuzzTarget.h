#pragma once
// Every fuzz target defines the libFuzzer entry point. Built with libFuzzer (clang) it is driven
// by the fuzzer; in the ordinary sanitizer build Replay.cpp feeds it each file of its corpus.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace FuzzSupport {
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
}  // namespace FuzzSupport
