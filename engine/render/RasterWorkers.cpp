#include "engine/render/RasterWorkers.h"

#include <algorithm>

namespace engine {

RasterWorkers::RasterWorkers(int helpers) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { helperLoop(); });
}

RasterWorkers::~RasterWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int RasterWorkers::helpersFor(unsigned cores) { return int(std::clamp(cores, 1u, 4u)) - 1; }

void RasterWorkers::runPieces(int count, const void* piece, Call call) {
    if (threads_.empty() || count <= 1) {
        for (int i = 0; i < count; ++i) call(piece, i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        piece_ = piece;
        call_ = call;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busy_ = int(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    takePieces();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
}

void RasterWorkers::takePieces() {
    for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_; i = next_.fetch_add(1, std::memory_order_relaxed))
        call_(piece_, i);
}

void RasterWorkers::helperLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        takePieces();
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) finished_.notify_one();
    }
}

} // namespace engine
