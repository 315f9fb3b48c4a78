#pragma once
// Heap allocations of the whole program, counted by a replacement of the global operator new
// that every benchmark links: the figure behind each `allocs_per_...` line.

namespace Bench {

/// Allocations made through operator new since the program started.
long Allocations();

/// While on, the call stacks of the next allocations are kept (a few dozen, in fixed storage)
/// until cleared: where the allocations of a frame that should make none come from.
void TraceAllocations(bool on);
bool TracingAllocations();
void ClearAllocationSites();
/// Writes the kept stacks to stderr, mangled (c++filt reads them).
void PrintAllocationSites();

}  // namespace Bench
