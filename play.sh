#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and plays it in a window.
# Arguments go to the game: ./play.sh --autoplay, ./play.sh --size 1136x640, ...
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/plovarin "$@"
