/*
 * Writes each message to stderr with a UTC time; text past 1023 bytes is cut, and a lock keeps
 * threads from writing at the same time.
 */
#include "ServerLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

void serverLog(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "plovarin-scores %s %s\n", stamp, message);
}
