// Feeds arbitrary bytes to the --script parser. Besides not crashing, it must
// either refuse with "FILE:LINE: ..." naming a real line, or hand back
// commands sorted by time whose numbers the runner can use as they are.
#include "engine/platform/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_script: %s\n", what);
    std::abort();
}

const std::string FILE_NAME = "fuzz.script";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::ScriptParseResult result = engine::parseScript(text, FILE_NAME);
    if (!result.ok) {
        if (!result.commands.empty()) fail("a refused script still holds commands");
        if (result.error.rfind(FILE_NAME + ":", 0) != 0) fail("the error does not start with the file name");
        const int line = std::atoi(result.error.c_str() + FILE_NAME.size() + 1);
        const long lines = 1 + std::count(text.begin(), text.end(), '\n');
        if (line < 1 || line > lines) fail("the error names a line the file does not have");
        for (char c : result.error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) fail("the error echoes a raw control character");
        return 0;
    }
    double previous = 0.0;
    for (const engine::ScriptCommand& c : result.commands) {
        if (!std::isfinite(c.time) || c.time < 0.0) fail("a command time is not a finite time >= 0");
        if (c.time < previous) fail("the commands are not sorted by time");
        previous = c.time;
        if (c.line < 1) fail("a command has no line number");
        if (!std::isfinite(c.seconds) || c.seconds < 0.0) fail("a drag duration is not finite and >= 0");
        for (float v : {c.x1, c.y1, c.x2, c.y2})
            if (!std::isfinite(v) || std::fabs(v) > 1e6f) fail("a coordinate is not finite and near the window");
    }
    return 0;
}
