/*
 * Formats printf-style messages into lines, keeps them in memory and echoes them to stderr. The
 * printing calls go through format and then add, sharing one LogState that also holds the echo and
 * verbose switches. A failed assert goes to a handler that either logs it or aborts.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Long runs log a lot; the dump keeps the most recent lines.
constexpr std::size_t MAX_LINES = 20000;

struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    bool verbose = false;
    Log::AssertHandler assertHandler = nullptr;
};

LogState& state() {
    static LogState* s = new LogState();
    return *s;
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    // Measuring the length uses up a va_list, so that pass gets the copy and args stays fresh for
    // the writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A negative count is a formatting error; the raw format string then stands in for the line.
    if (n < 0) return fmt;
    std::string text(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

void add(std::string line, bool narration = false) {
    LogState& s = state();
    // Narration is echoed only when verbose is on too, but it is stored either way.
    if (s.echo && (!narration || s.verbose)) std::fprintf(stderr, "%s\n", line.c_str());
    // At 20000 lines the oldest 2000 go in one block, so the costly shift of the vector comes once
    // per 2000 lines, not with each.
    if (s.lines.size() >= MAX_LINES) s.lines.erase(s.lines.begin(), s.lines.begin() + MAX_LINES / 10);
    s.lines.push_back(std::move(line));
}

Log::AssertHandler defaultAssertHandler() {
    if (const char* chosen = std::getenv("PLOVARIN_ASSERTS")) {
        if (std::strcmp(chosen, "fatal") == 0) return &Log::abortOnAssert;
        if (std::strcmp(chosen, "log") == 0) return &Log::logAssert;
    }
#if defined(NDEBUG) && !defined(PLOVARIN_FATAL_ASSERTS)
    return &Log::logAssert;
#else
    return &Log::abortOnAssert;
#endif
}

} // namespace

void Log::print(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    add(std::move(line));
}

void Log::info(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    add(std::move(line), true);
}

void Log::tagged(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    add(std::string(tag ? tag : "") + ": " + line);
}

void Log::assertFailed(const char* message, const char* file, int line) {
    assertHandler()(message ? message : "", file ? file : "", line);
}

void Log::setAssertHandler(AssertHandler handler) { state().assertHandler = handler; }

Log::AssertHandler Log::assertHandler() {
    LogState& s = state();
    // The default is looked up on first need and then kept; setting a null handler makes the next
    // call look it up again.
    if (!s.assertHandler) s.assertHandler = defaultAssertHandler();
    return s.assertHandler;
}

void Log::logAssert(const char* message, const char*, int) { add(std::string("Assert failed: ") + message); }

void Log::abortOnAssert(const char* message, const char* file, int line) {
    // Straight to stderr, whatever the echo setting: this is the last word.
    std::fprintf(stderr, "Assert failed: %s\n    at %s:%d\n", message, file, line);
    std::fflush(stderr);
    std::abort();
}

const std::vector<std::string>& Log::lines() { return state().lines; }

void Log::clear() { state().lines.clear(); }

void Log::setEcho(bool echo) { state().echo = echo; }

void Log::setVerbose(bool verbose) { state().verbose = verbose; }

} // namespace engine
