#pragma once
// Token buckets by key (an address, a player id): `burst` requests at once, then `perMinute`.
// The table is bounded: past MAX_KEYS it forgets the buckets that are full again (idle
// clients), at most once a second, so a flood of new addresses costs bounded memory and CPU
// and never blocks a known one.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    static constexpr size_t MAX_KEYS = 100000;
    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}
    // True if the request may go on; otherwise `retryAfterSeconds` is when a token is back.
    bool allow(const std::string& key, int& retryAfterSeconds);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::chrono::steady_clock::time_point lastSweep_{};
};
