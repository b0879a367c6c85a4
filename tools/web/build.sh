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
# build-deps.sh picks the cache folder and prints where the libraries are.
deps_prefix="$(tools/web/build-deps.sh)"
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DPLOVARIN_WEB_DEPS="$deps_prefix" >/dev/null
cmake --build --preset web
