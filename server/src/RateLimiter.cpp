/*
 * Keeps a token bucket per key, refilled by elapsed time when the key is next seen rather than by
 * a timer, with one mutex held from lookup to spending.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

bool RateLimiter::allow(const std::string& key, int& retryAfterSeconds) {
    if (perSecond_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= MAX_KEYS && buckets_.find(key) == buckets_.end()) {
        const bool swept = now - lastSweep_ < std::chrono::seconds(1);
        if (!swept) lastSweep_ = now;
        for (auto it = buckets_.begin(); !swept && it != buckets_.end();) {
            const double idle = std::chrono::duration<double>(now - it->second.last).count();
            // A bucket that would be full by now acts like a new one, so erasing it changes no
            // answer.
            it = it->second.tokens + idle * perSecond_ >= burst_ ? buckets_.erase(it) : std::next(it);
        }
        // Still full of busy clients: a newcomer waits rather than pushing one out.
        if (buckets_.size() >= MAX_KEYS) {
            retryAfterSeconds = 1;
            return false;
        }
    }
    auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!added) {
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * perSecond_);
        b.last = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // With 0.25 tokens at 0.1 per second, 0.75 / 0.1 = 7.5 rounds up to 8 seconds.
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
    return false;
}
