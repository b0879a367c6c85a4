#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the test suite.
#   ./test.sh             the normal build (build/)
#   ./test.sh sanitize    the same suite under AddressSanitizer + UBSan (build-sanitize/)
#   ./test.sh web         the web game (build-web/) in headless Chromium
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
if [ "$preset" = "web" ]; then
  tools/web/build.sh test
  # Debian's selenium lives with Debian's python.
  exec /usr/bin/python3 -m unittest discover -s tests/web -p 'test_*.py' -v
fi
tools/install-deps.sh test
# A tree play.sh set up built the game alone: the suite (and, in the normal
# build, the benchmarks) are switched back on.
options=(-DPLOVARIN_TESTS=ON)
[ "$preset" = default ] && options+=(-DPLOVARIN_BENCH=ON)
# The fuzz targets see inside the decoders they reach, built instrumented.
# Without them (no source packages to be had) the system's decoders serve.
[ "$preset" = fuzz ] && options+=(-DPLOVARIN_FUZZ_DEPS="$(tools/fuzz-deps.sh || true)")
cmake --preset "$preset" "${options[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
