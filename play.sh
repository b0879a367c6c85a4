#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and plays it in a window.
# Arguments go to the game: ./play.sh --autoplay, ./play.sh --size 1136x640, ...
#   ./play.sh --web [PORT]   builds the web game and serves it on http://127.0.0.1:PORT/,
#                            with the score server behind it at /v1/ (on PORT+1)
#   ./play.sh --server [PORT] the score server alone on 127.0.0.1:PORT (8081), its SQLite
#                            file and key in the data folder
# Only what the game and its resources need is installed and built; ./test.sh
# adds the test suite and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
configure() {
  if [ -f build/CMakeCache.txt ]; then
    # A tree test.sh set up keeps its tests; only the game is built here.
    cmake --preset default >/dev/null
  else
    cmake --preset default -DPLOVARIN_TESTS=OFF -DPLOVARIN_BENCH=OFF >/dev/null
  fi
}
# The score server keeps its runs and its key beside the game's own data.
scores_dir="${XDG_DATA_HOME:-$HOME/.local/share}/plovarin/scores"
start_scores() {
  mkdir -p -m 700 "$scores_dir"
  echo "score server: http://127.0.0.1:$1/v1/ (runs in $scores_dir/scores.db, key in $scores_dir/scores.db.key)"
}
if [ "${1:-}" = "--server" ]; then
  tools/install-deps.sh play
  configure
  cmake --build --preset default --target plovarin plovarin-scores
  port="${2:-8081}"
  start_scores "$port"
  exec build/plovarin-scores --listen "127.0.0.1:$port" --store "sqlite:$scores_dir/scores.db"
fi
if [ "${1:-}" = "--web" ]; then
  tools/web/build.sh play
  cmake --build --preset default --target plovarin plovarin-scores
  port="${2:-8080}"
  start_scores "$((port + 1))"
  build/plovarin-scores --listen "127.0.0.1:$((port + 1))" --store "sqlite:$scores_dir/scores.db" \
    --trusted-proxy 127.0.0.1 &
  scores_pid=$!
  trap 'kill "$scores_pid" 2>/dev/null' EXIT
  python3 tools/web/serve.py --dir build-web --port "$port" --scores "http://127.0.0.1:$((port + 1))"
  exit
fi
tools/install-deps.sh play
configure
cmake --build --preset default --target plovarin
exec build/plovarin "$@"
