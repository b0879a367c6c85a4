/*
 * Builds an observer that freezes the process at a chosen stage of a chosen file write. The
 * environment is read once, when the hook is requested, and parsed into a stage and a count. The
 * returned callback then tallies writes and raises SIGSTOP on a match.
 */
#include "WriteStopHook.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

#ifdef PLOVARIN_TEST_HOOKS

namespace {

struct StageName {
    const char* name;
    WriteStage stage;
};

const StageName STAGES[] = {{"starting", WriteStage::STARTING},
                            {"begun", WriteStage::BEGUN},
                            {"before-rename", WriteStage::BEFORE_RENAME},
                            {"after-rename", WriteStage::AFTER_RENAME}};

// Returns true only for a known stage name followed by a whole number of at least 1. On failure
// stage may be left unset, so callers must not read it.
bool parseSwitch(const char* text, WriteStage& stage, long& count) {
    const char* colon = std::strchr(text, ':');
    if (!colon) return false;
    const std::string name(text, colon);
    bool known = false;
    for (const StageName& s : STAGES)
        if (name == s.name) {
            stage = s.stage;
            known = true;
        }
    char* end = nullptr;
    count = std::strtol(colon + 1, &end, 10);
    // The end checks reject "begun:" (no digits) and "begun:2x" (trailing text).
    return known && end != colon + 1 && *end == '\0' && count >= 1;
}

} // namespace

WriteObserver writeStopHookFromEnvironment() {
    const char* text = std::getenv("PLOVARIN_TEST_STOP_AT");
    if (!text || !*text) return {};
    WriteStage stage;
    long count = 0;
    if (!parseSwitch(text, stage, count)) {
        std::fprintf(stderr,
                     "PLOVARIN_TEST_STOP_AT: expected STAGE:N (starting, begun, before-rename, "
                     "after-rename; N >= 1); ignored\n");
        return {};
    }
    // Held through a shared pointer so that copies of the callback advance one tally.
    auto writes = std::make_shared<long>(0);
    return [stage, count, writes](WriteStage reached, const std::string&) {
        // Counting comes before the comparison, so "starting:1" already matches on the first
        // write.
        if (reached == WriteStage::STARTING) ++*writes;
        if (reached == stage && *writes == count) std::raise(SIGSTOP);
    };
}

#else

WriteObserver writeStopHookFromEnvironment() { return {}; }

#endif

} // namespace engine
