#!/usr/bin/env bash
# Builds the web game into build-web/ from a fresh machine: the packages,
# the native build (its resource pipeline makes the resources), the wasm
# libraries, then the game for the browser.
#   tools/web/build.sh play   only what the game needs (./play.sh --web)
#   tools/web/build.sh test   also the native suite, whose headless binary the
#                             browser tests compare with (./test.sh web; the default)
set -euo pipefail
cd "$(dirname "$0")/../.."
purpose="${1:-test}"
case "$purpose" in
  play | test) ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac
tools/install-deps.sh "$purpose"
tools/web/install-deps.sh "$purpose"
if [ "$purpose" = play ]; then
  # As play.sh does: a tree test.sh set up keeps its tests; only the resources are built here.
  if [ -f build/CMakeCache.txt ]; then
    cmake --preset default >/dev/null
  else
    cmake --preset default -DPLOVARIN_TESTS=OFF -DPLOVARIN_BENCH=OFF >/dev/null
  fi
  cmake --build --preset default --target resources page_options
else
  cmake --preset default >/dev/null
  cmake --build --preset default
fi
# build-deps.sh picks the cache folder and prints where the libraries are.
deps_prefix="$(tools/web/build-deps.sh)"
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DPLOVARIN_WEB_DEPS="$deps_prefix" >/dev/null
cmake --build --preset web
