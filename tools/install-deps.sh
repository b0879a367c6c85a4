#!/usr/bin/env bash
# Installs the Debian packages the game, its resource pipeline and its tests
# need, asking apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  zlib1g-dev libdeflate-dev libtinyxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  fonts-kaushanscript librsvg2-bin lame sox python3 python3-numpy
  xvfb xdg-utils xdotool
)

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
