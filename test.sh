#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the test suite.
#   ./test.sh             the normal build (build/)
#   ./test.sh sanitize    the same suite under AddressSanitizer + UBSan (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
tools/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
