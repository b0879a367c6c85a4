/*
 * Shares numbered pieces of work between the calling thread and one helper that sleeps between
 * rounds. run() publishes the work under the mutex, wakes the helper, takes pieces itself and then
 * waits until the helper is idle.
 */
#include "FrameSplit.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

#if !defined(__EMSCRIPTEN__)
namespace {

int usableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
#endif
    return int(std::thread::hardware_concurrency());
}

} // namespace
#endif

std::unique_ptr<FrameSplit> FrameSplit::createIfUseful() {
#if defined(__EMSCRIPTEN__)
    return nullptr; // the web build runs on one thread
#else
    if (usableCores() < 2) return nullptr;
    return std::unique_ptr<FrameSplit>(new FrameSplit());
#endif
}

FrameSplit::FrameSplit() {
    helper_ = std::thread([this] { helperLoop(); });
}

FrameSplit::~FrameSplit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    helper_.join();
}

void FrameSplit::takePieces() {
    for (;;) {
        int piece;
        {
            // Held only while a number is taken, so pieces run in parallel and none is handed out
            // twice.
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= pieces_) return;
            piece = next_++;
        }
        (*work_)(piece);
    }
}

void FrameSplit::run(int pieces, const std::function<void(int)>& work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        pieces_ = pieces;
        next_ = 0;
        helperBusy_ = true;
        ++round_;
    }
    wake_.notify_one();
    takePieces();
    std::unique_lock<std::mutex> lock(mutex_);
    // The caller can run out of pieces while the helper is still on its last one, and work must
    // stay alive until that is done.
    finished_.wait(lock, [this] { return !helperBusy_; });
    work_ = nullptr;
}

void FrameSplit::helperLoop() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Comparing rounds catches a run() that began before this wait, when its notify found
        // nobody waiting.
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        lock.unlock();
        takePieces();
        lock.lock();
        helperBusy_ = false;
        finished_.notify_one();
    }
}

} // namespace engine
