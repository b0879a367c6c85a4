// Feeds arbitrary bytes to the command-line parser, split into arguments at
// NUL bytes (the way the kernel hands them to main). Either the parse is
// refused with one line of text, or the options are within their ranges.
#include "engine/platform/CommandLine.h"
#include "engine/platform/SurfaceLimit.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_cmdline: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"plovarin"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty() || size == 0) words.push_back(word);
    if (size == 0) words.pop_back();

    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const engine::CommandLineResult result = engine::parseCommandLine(static_cast<int>(words.size()), argv.data());
    if (!result.ok) {
        if (result.error.empty()) fail("a refused command line came without a message");
        for (char c : result.error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) fail("a message echoes a raw control character");
        return 0;
    }
    const engine::RunOptions& o = result.options;
    if (!engine::surfaceFits(o.width, o.height)) fail("a window size past the largest drawing surface");
    if (o.quitAfter && (!std::isfinite(*o.quitAfter) || *o.quitAfter < 0.0 || *o.quitAfter > 86400.0))
        fail("--quit-after out of range");
    return 0;
}
