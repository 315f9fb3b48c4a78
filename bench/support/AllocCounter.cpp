/*
 * Counts heap allocations by replacing the global operator new: each call bumps an atomic counter,
 * then offers its call stack to a fixed table. Stacks are kept only while tracing is on and the
 * table has room, so a caller turns tracing on, runs the code in question and prints the table.
 * The counter never goes back, so a cost is the difference between two readings.
 */
#include "bench/support/AllocCounter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};

constexpr int kSites = 32, kDepth = 16;
bool tracing = false;
// Stops an allocation made inside backtrace from re-entering Note on the same thread and
// recursing.
thread_local bool inTrace = false;
void* sites[kSites][kDepth];
int depths[kSites];
int siteCount = 0;

void Note() {
    if (!tracing || inTrace || siteCount >= kSites) return;
    inTrace = true;  // backtrace may allocate the first time it runs
    depths[siteCount] = backtrace(sites[siteCount], kDepth);
    ++siteCount;
    inTrace = false;
}
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Note();
    // malloc(0) may return null, which would be taken for exhausted memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

long Bench::Allocations() {
    return allocations.load(std::memory_order_relaxed);
}

void Bench::TraceAllocations(bool on) {
    tracing = on;
}
bool Bench::TracingAllocations() {
    return tracing;
}
void Bench::ClearAllocationSites() {
    siteCount = 0;
}

void Bench::PrintAllocationSites() {
    for (int i = 0; i < siteCount; ++i) {
        std::fprintf(stderr, "allocation %d:\n", i + 1);
        // Writes straight to descriptor 2 without calling malloc.
        backtrace_symbols_fd(sites[i], depths[i], 2);
    }
}
