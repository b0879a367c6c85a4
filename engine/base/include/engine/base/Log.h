#pragma once
// The debug log: lines kept in memory for the state dump, every one alike,
// and echoed to stderr.
//
// A failed assertion goes to a settable handler. A player's build logs it and
// goes on (the line "Assert failed: <message>" is the game's own report);
// debug, sanitizer and test builds stop on it, so a broken rule is seen where
// it broke instead of as a wrong picture a hundred frames later.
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
    // Hands a failed assertion to the assert handler, with the caller's place
    // (the builtins give the call site; the web's libc++ has no source_location).
    static void assertFailed(const char* message, const char* file = __builtin_FILE(), int line = __builtin_LINE());

    // What a failed assertion does. A handler that returns lets the caller go
    // on with its own recovery (every assert site has one).
    using AssertHandler = void (*)(const char* message, const char* file, int line);
    // nullptr brings back the build's default: stop when built without
    // NDEBUG or with the sanitizers, log otherwise. PLOVARIN_ASSERTS=fatal or
    // =log in the environment overrides that default (tests run the shipped
    // binary with fatal asserts).
    static void setAssertHandler(AssertHandler handler);
    static AssertHandler assertHandler();
    // The two handlers a build chooses between. logAssert keeps the report as
    // a log line; abortOnAssert prints the message and the place, then aborts.
    static void logAssert(const char* message, const char* file, int line);
    [[noreturn]] static void abortOnAssert(const char* message, const char* file, int line);

    static const std::vector<std::string>& lines();
    static void clear();
    // Whether lines are also written to stderr (on by default).
    static void setEcho(bool echo);
    // Whether info lines are echoed as well (off by default).
    static void setVerbose(bool verbose);
};

} // namespace engine

#define ENGINE_ASSERT(cond, message)                       \
    do {                                                   \
        if (!(cond)) ::engine::Log::assertFailed(message); \
    } while (0)
