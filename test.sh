#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the test suite.
#   ./test.sh             the normal build (build/)
#   ./test.sh sanitize    the same suite under AddressSanitizer + UBSan (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
tools/install-deps.sh test
# A tree play.sh set up built the game alone: the suite (and, in the normal
# build, the benchmarks) are switched back on.
options=(-DPLOVARIN_TESTS=ON)
[ "$preset" = default ] && options+=(-DPLOVARIN_BENCH=ON)
cmake --preset "$preset" "${options[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
