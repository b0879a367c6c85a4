#pragma once
// The debug log: lines kept in memory for the state dump, every one alike,
// and echoed to stderr. An assertion report is a log line, never an abort.
//
// What reaches the terminal is sorted, not what is kept: a warning or an
// error (print, tagged, assertFailed) is echoed always; the running story of
// a game (info: a scene built, a score posted) only when verbose, so a
// player's terminal stays quiet unless something is wrong.
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    // printf-style line.
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A line under a tag, as the platform's system log writes it: "tag: text".
    static void tagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line of narration: kept like any other, echoed only when verbose.
    static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Reports a failed assertion as one line: "Assert failed: <message>".
    static void assertFailed(const char* message);

    static const std::vector<std::string>& lines();
    static void clear();
    // Whether lines are also written to stderr (on by default).
    static void setEcho(bool echo);
    // Whether info lines are echoed as well (off by default).
    static void setVerbose(bool verbose);
};

} // namespace engine

#define ENGINE_ASSERT(cond, message)                                   \
    do {                                                               \
        if (!(cond)) ::engine::Log::assertFailed(message);             \
    } while (0)
