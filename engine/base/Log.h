#pragma once
// The debug log: lines without levels, kept in memory for the state dump and
// echoed to stderr. An assertion report is a log line, never an abort.
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    // printf-style line.
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A line under a tag, as the platform's system log writes it: "tag: text".
    static void tagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reports a failed assertion as one line: "Assert failed: <message>".
    static void assertFailed(const char* message);

    static const std::vector<std::string>& lines();
    static void clear();
    // Whether lines are also written to stderr (on by default).
    static void setEcho(bool echo);
};

} // namespace engine

#define ENGINE_ASSERT(cond, message)                                   \
    do {                                                               \
        if (!(cond)) ::engine::Log::assertFailed(message);             \
    } while (0)
