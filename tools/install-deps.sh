#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, asking apt only for what is
# missing:
#   tools/install-deps.sh play   the game and its resource pipeline (play.sh)
#   tools/install-deps.sh test   that, and what the tests, benchmarks and fuzz
#                                targets add (test.sh; the default)
set -euo pipefail

purpose="${1:-test}"

# To build the game and make its pictures, sounds and particle files, and the
# score server beside it (HTTP, SQLite, Redis client, OpenSSL, JSON).
play_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  zlib1g-dev libdeflate-dev libtinyxml2-dev libpng-dev libmpg123-dev libx11-dev
  fonts-kaushanscript librsvg2-bin lame python3 python3-numpy
  xdg-utils
  libcpp-httplib-dev libsqlite3-dev libhiredis-dev libssl-dev nlohmann-json3-dev
)
# What the suite adds: test and benchmark libraries, the JDK of the JNI host
# tests, clang for the fuzz targets, a virtual display and input for the
# window tests, sox to look at sounds, a redis-server for the score server's
# tests and wrk for its benchmarks.
test_packages=(
  git libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
  clang clang-format libclang-rt-14-dev sox xvfb xdotool redis-server wrk
)

case "$purpose" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "install-deps.sh: unknown purpose '$purpose' (play or test)" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
