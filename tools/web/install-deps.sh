#!/usr/bin/env bash
# Installs what the web build and its browser tests need: Debian's emscripten,
# chromium with its driver and selenium, and a deb-src entry so that the
# dependencies can be built for wasm from Debian's own source packages.
set -euo pipefail

packages=(
  emscripten chromium chromium-driver python3-selenium python3-numpy python3-pil dpkg-dev brotli gzip
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The source entry mirrors the binary one, so sources come from the same
# Debian release as the packages already on the machine.
src_list=/etc/apt/sources.list.d/plovarin-debian-src.sources
need_update=0
if [ ! -f "$src_list" ]; then
  "${sudo_cmd[@]}" tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ] && exit 0

# Another build on the machine may hold the dpkg lock for a while.
apt_retry() {
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    "${sudo_cmd[@]}" "$@" && return 0
    echo "apt busy, retrying ($attempt)" >&2
    sleep 15
  done
  return 1
}
apt_retry apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_retry apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
