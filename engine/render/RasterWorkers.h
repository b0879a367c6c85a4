#pragma once
// A few threads that share out the pieces of one job and wait for them all.
//
// A frame's changed tiles are independent: each is cleared and drawn from
// the frame's list of draws into its own pixels, so tiles can be drawn on
// every core at once and still come out exactly as drawn one by one.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RasterWorkers {
public:
    // Threads to help the caller; none draws everything on the caller's.
    explicit RasterWorkers(int helpers = 0);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    int helpers() const { return int(threads_.size()); }

    // Calls piece(i) once for every i in [0, count), on the helpers and the
    // caller, and returns when every call has returned.
    template <class Piece>
    void run(int count, const Piece& piece) {
        runPieces(count, &piece, [](const void* p, int i) { (*static_cast<const Piece*>(p))(i); });
    }

    // A share of the count for each thread (the caller's included): a few
    // pieces each, so that none waits long for the slowest; 1 without helpers.
    int piecesFor(int count) const { return std::max(1, std::min(count, 4 * (helpers() + 1))); }

    // Helpers for a machine with this many cores: one core is the caller's,
    // and past four a frame's tiles are too few to share out.
    static int helpersFor(unsigned cores);
    // The cores this process may run on (fewer than the machine has when it
    // is pinned to some, as a container or taskset does).
    static unsigned usableCores();

private:
    using Call = void (*)(const void*, int);
    void runPieces(int count, const void* piece, Call call);
    void takePieces();
    void helperLoop();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> stopping_{false};
    int asleep_ = 0; // helpers waiting on wake_, under the mutex
    const void* piece_ = nullptr;
    Call call_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
};

// piece(i) for every i in [0, count): on the workers' threads, or here
// one after the other when there are none.
template <class Piece>
void runPieces(RasterWorkers* workers, int count, const Piece& piece) {
    if (workers) {
        workers->run(count, piece);
    } else {
        for (int i = 0; i < count; ++i) piece(i);
    }
}

} // namespace engine
