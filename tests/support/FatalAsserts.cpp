// Linked into every test program: a failed assertion stops the test that
// broke the rule, and the game binaries a test starts inherit the choice,
// unless the caller has chosen already (PLOVARIN_ASSERTS=log). The engine
// reads the variable at the first assertion.
#include <cstdlib>

namespace {

const bool assertsAreFatal = [] {
    setenv("PLOVARIN_ASSERTS", "fatal", 0);
    return true;
}();

} // namespace
