#pragma once
// Heap allocations of the whole program, counted by a replacement of the global operator new
// that every benchmark links: the figure behind each `allocs_per_...` line.

namespace Bench {

/// Allocations made through operator new since the program started.
long Allocations();

}  // namespace Bench
