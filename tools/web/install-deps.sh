#!/usr/bin/env bash
# Installs what the web build needs, and a deb-src entry so that the
# dependencies can be built for wasm from Debian's own source packages:
#   tools/web/install-deps.sh play   Debian's emscripten and the source tools
#   tools/web/install-deps.sh test   that, and chromium with its driver and
#                                    selenium for the browser tests (the default)
set -euo pipefail

purpose="${1:-test}"
play_packages=(emscripten dpkg-dev)
test_packages=(chromium chromium-driver python3-selenium python3-numpy python3-pil brotli gzip)
case "$purpose" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac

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
