#include "engine/render/RasterWorkers.h"

#include <algorithm>
#include <chrono>
#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

namespace {

// Frames drawn back to back (headless, faster than real time) come a
// fraction of a millisecond apart: a thread that waits this long before it
// sleeps is woken without a call into the kernel, and one that sleeps costs
// nothing between frames shown at 60 a second.
constexpr auto SPIN = std::chrono::microseconds(300);

template <class Done>
bool spinUntil(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + SPIN;
    for (int i = 0;; ++i) {
        if (done()) return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
}

} // namespace

RasterWorkers::RasterWorkers(int helpers) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { helperLoop(); });
}

RasterWorkers::~RasterWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int RasterWorkers::helpersFor(unsigned cores) { return int(std::clamp(cores, 1u, 4u)) - 1; }

unsigned RasterWorkers::usableCores() {
#if defined(__EMSCRIPTEN__)
    return 1; // a page built without threads cannot start one
#elif defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return unsigned(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void RasterWorkers::runPieces(int count, const void* piece, Call call) {
    if (threads_.empty() || count <= 1) {
        for (int i = 0; i < count; ++i) call(piece, i);
        return;
    }
    bool anyAsleep = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        piece_ = piece;
        call_ = call;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busy_.store(int(threads_.size()), std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        anyAsleep = asleep_ > 0;
    }
    if (anyAsleep) wake_.notify_all();
    takePieces();
    auto allDone = [this] { return busy_.load(std::memory_order_acquire) == 0; };
    if (spinUntil(allDone)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, allDone);
}

void RasterWorkers::takePieces() {
    for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_; i = next_.fetch_add(1, std::memory_order_relaxed))
        call_(piece_, i);
}

void RasterWorkers::helperLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        auto called = [&] {
            return stopping_.load(std::memory_order_acquire) || generation_.load(std::memory_order_acquire) != seen;
        };
        if (!spinUntil(called)) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++asleep_;
            wake_.wait(lock, called);
            --asleep_;
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        seen = generation_.load(std::memory_order_acquire);
        takePieces();
        if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Under the lock, so that a caller about to sleep cannot miss it.
            std::lock_guard<std::mutex> lock(mutex_);
            finished_.notify_one();
        }
    }
}

} // namespace engine
