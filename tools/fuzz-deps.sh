#!/usr/bin/env bash
# Builds the decoders the fuzz targets reach from Debian's source packages,
# with the fuzzer's instrumentation, once per machine (kept in the user's
# cache folder, built again only when a pinned version changes): libFuzzer
# then sees inside them, where a system library is a black box to it.
#   tools/fuzz-deps.sh [ROOT]   (default: ${XDG_CACHE_HOME:-~/.cache}/plovarin/fuzz-deps)
# The one line on stdout is the folder to hand to CMake as
# -DPLOVARIN_FUZZ_DEPS (tools/fuzz-long.sh and test.sh fuzz do).
set -euo pipefail
exec 3>&1 1>&2
root="$(realpath -m "${1:-${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/plovarin/fuzz-deps}")"
src="$root/src"
prefix="$root/prefix"
jobs="${PLOVARIN_JOBS:-4}"
mkdir -p "$src" "$prefix"
flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"

# package  version  upstream  (the Debian source packages of what the game's
# decoding reaches on the desktop: libmpg123 under the mixer's MP3s, libpng
# under the pictures), pinned.
pins=(
  "mpg123 1.31.2-1+deb12u1 1.31.2"
  "libpng1.6 1.6.39-2+deb12u5 1.6.39"
)

for pin in "${pins[@]}"; do
  read -r package version upstream <<<"$pin"
  if [ -f "$prefix/.built-$package" ] && [ "$(cat "$prefix/.built-$package")" = "$version" ]; then continue; fi
  dir="$src/$package-$upstream"
  if [ ! -d "$dir" ]; then
    # The mirror may lack the upstream signature (.asc) that apt-get also asks
    # for; the .dsc and the tarballs it lists are what unpacking needs (and
    # dpkg-source checks their checksums against the .dsc).
    (cd "$src" && { apt-get source -q --download-only "$package=$version" || true; } &&
      dpkg-source --no-check -x "$(ls ${package}_${upstream}*.dsc | head -1)" "$dir")
  fi
  echo "fuzz deps: building $package $version with the fuzzer's instrumentation"
  build="$root/build/$package"
  rm -rf "$build" && mkdir -p "$build"
  case "$package" in
  mpg123)
    # Generic C decoding (no assembly the instrumentation cannot see), the library alone.
    configure=(--with-cpu=generic --disable-components --enable-libmpg123 --disable-modules) ;;
  libpng1.6)
    # C alone (no SIMD filters), as the instrumentation sees all of it.
    configure=(--disable-hardware-optimizations) ;;
  esac
  (cd "$build" && CC=clang CFLAGS="$flags" "$dir/configure" --prefix="$prefix" --enable-static --disable-shared \
    "${configure[@]}" && make -j"$jobs" && make install) >"$root/build-$package.log" 2>&1 ||
    { tail -30 "$root/build-$package.log"; exit 1; }
  echo "$version" >"$prefix/.built-$package"
done
echo "fuzz deps: ready in $prefix"
echo "$prefix" >&3
