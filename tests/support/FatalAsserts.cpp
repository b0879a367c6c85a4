// Linked into every test program: a failed assertion stops the test that
// broke the rule. The environment carries the choice to the game binaries a
// test starts, unless the caller has chosen already.
#include "engine/base/Log.h"

#include <cstdlib>

namespace {

const bool assertsAreFatal = [] {
    setenv("PLOVARIN_ASSERTS", "fatal", 0);
    engine::Log::setAssertHandler(&engine::Log::abortOnAssert);
    return true;
}();

} // namespace
