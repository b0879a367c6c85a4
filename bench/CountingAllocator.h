#pragma once
// A process-wide count of heap allocations, for benchmarks that show a frame
// allocates nothing. Linking this replaces the global operator new.
//
// When a count is not zero, traceAllocations(true) records the call stack of
// every allocation from then on, and printAllocationSites() lists the stacks
// that allocated most, symbolised with addr2line, to say where to look.
#include <cstddef>
#include <cstdio>

namespace benchsupport {

// Allocations made by operator new since the program started.
std::size_t heapAllocations();

// Starts or stops recording where allocations come from (a bounded table).
void traceAllocations(bool on);

// Prints the `top` call stacks that allocated most while tracing was on.
void printAllocationSites(std::FILE* out, int top);

} // namespace benchsupport
