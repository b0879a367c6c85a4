#pragma once
// A process-wide count of heap allocations, for benchmarks that show a frame
// allocates nothing. Linking this replaces the global operator new.
#include <cstddef>

namespace benchsupport {

// Allocations made by operator new since the program started.
std::size_t heapAllocations();

} // namespace benchsupport
