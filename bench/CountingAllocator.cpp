#include "CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<std::size_t> allocations{0};

// Tracing: a fixed table filled from inside operator new, so recording
// allocates nothing itself.
constexpr int DEPTH = 14;
constexpr std::size_t RECORDS = 1 << 14;
struct Record {
    void* frames[DEPTH];
    int depth;
};
Record records[RECORDS];
std::atomic<std::size_t> recorded{0};
std::atomic<bool> tracing{false};
thread_local bool insideTrace = false;

void record() {
    if (!tracing.load(std::memory_order_relaxed) || insideTrace) return;
    const std::size_t slot = recorded.fetch_add(1, std::memory_order_relaxed);
    if (slot >= RECORDS) return;
    insideTrace = true;
    records[slot].depth = backtrace(records[slot].frames, DEPTH);
    insideTrace = false;
}

// "function at file:line" for one return address, through addr2line.
std::string symbolise(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "?";
    // A return address points after the call; step back into it.
    const auto offset =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -f -C -s -e '%s' 0x%lx 2>/dev/null", info.dli_fname,
                  static_cast<unsigned long>(offset));
    std::string text;
    if (std::FILE* pipe = popen(command, "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            line[std::strcspn(line, "\n")] = 0;
            if (!text.empty()) text += " at ";
            text += line;
        }
        pclose(pipe);
    }
    return text.empty() ? "?" : text;
}
} // namespace

std::size_t benchsupport::heapAllocations() { return allocations.load(std::memory_order_relaxed); }

void benchsupport::traceAllocations(bool on) {
    if (on) {
        // backtrace() loads its unwinder on first use, which allocates.
        void* warm[2];
        backtrace(warm, 2);
    }
    tracing.store(on);
}

void benchsupport::printAllocationSites(std::FILE* out, int top) {
    const bool wasTracing = tracing.exchange(false);
    const std::size_t count = std::min(recorded.load(), RECORDS);
    std::map<std::vector<void*>, int> bySite;
    // Frame 0 is record() and 1 operator new: skip both.
    for (std::size_t i = 0; i < count; ++i)
        ++bySite[std::vector<void*>(records[i].frames + std::min(2, records[i].depth),
                                    records[i].frames + records[i].depth)];
    std::vector<std::pair<int, const std::vector<void*>*>> sorted;
    for (const auto& [stack, n] : bySite) sorted.emplace_back(n, &stack);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(out, "%zu allocations traced%s\n", count, recorded.load() > RECORDS ? " (table full)" : "");
    for (int i = 0; i < top && i < int(sorted.size()); ++i) {
        std::fprintf(out, "%d allocations from:\n", sorted[i].first);
        for (void* frame : *sorted[i].second) std::fprintf(out, "    %s\n", symbolise(frame).c_str());
    }
    tracing.store(wasTracing);
}

// Every operator new of the process goes through here.
// (GCC cannot see that new and delete below are a malloc/free pair.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    record();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
