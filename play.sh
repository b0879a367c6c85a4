#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and plays it in a window.
# Arguments go to the game: ./play.sh --autoplay, ./play.sh --size 1136x640, ...
#   ./play.sh --web [PORT]   builds the web game and serves it on http://127.0.0.1:PORT/
# Only what the game and its resources need is installed and built; ./test.sh
# adds the test suite and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  tools/web/build.sh play
  exec python3 tools/web/serve.py --dir build-web --port "${2:-8080}"
fi
tools/install-deps.sh play
if [ -f build/CMakeCache.txt ]; then
  # A tree test.sh set up keeps its tests; only the game is built here.
  cmake --preset default >/dev/null
else
  cmake --preset default -DPLOVARIN_TESTS=OFF -DPLOVARIN_BENCH=OFF >/dev/null
fi
cmake --build --preset default --target plovarin
exec build/plovarin "$@"
