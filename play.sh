#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and plays it in a window.
# Arguments go to the game: ./play.sh --autoplay, ./play.sh --size 1136x640, ...
#   ./play.sh --web [PORT]   builds the web game and serves it on http://127.0.0.1:PORT/
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  tools/web/build.sh
  exec python3 tools/web/serve.py --dir build-web --port "${2:-8080}"
fi
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/plovarin "$@"
