#!/usr/bin/env bash
# Builds the web game into build-web/ from a fresh machine: the packages,
# the native build (its resource pipeline makes the resources, and the
# browser tests compare with its headless binary), the wasm libraries, then
# the game for the browser.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh
tools/web/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
tools/web/build-deps.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web
