#pragma once
// A switch for crash tests: with PLOVARIN_TEST_STOP_AT=STAGE:N in the
// environment, the process stops itself (SIGSTOP) when its N-th write of a
// file reaches STAGE (starting, begun, before-rename, after-rename), so a test
// can kill it exactly there. Without the variable, or in a build made with
// PLOVARIN_TEST_HOOKS off, writes behave as always.
#include "engine/base/AtomicFile.h"

namespace engine {

// An observer for writeFileAtomically, or an empty one when the switch is off.
// A malformed value is reported once on stderr and ignored.
WriteObserver writeStopHookFromEnvironment();

} // namespace engine
