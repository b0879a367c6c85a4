#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages,
# once per machine: sources and builds are kept in the user's cache folder
# (not in a clone, so a fresh clone and CI find them built), and a library
# is built again only when its pinned Debian version changes.
#   tools/web/build-deps.sh [ROOT]   (default: $PLOVARIN_WEB_DEPS_ROOT, else
#                                     ${XDG_CACHE_HOME:-~/.cache}/plovarin/web-deps)
# The libraries land in ROOT/prefix, and that folder is the one line the
# script writes on stdout (its progress goes to stderr), so this is the one
# place the folder is worked out: tools/web/build.sh hands it to CMake as
# -DPLOVARIN_WEB_DEPS.
# emcc's own ports fetch their sources from the internet; these do not.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Everything below writes to stderr; fd 3 is stdout, for the prefix alone.
exec 3>&1 1>&2
root="$(realpath -m "${1:-${PLOVARIN_WEB_DEPS_ROOT:-${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/plovarin/web-deps}}")"
src="$root/src"
prefix="$root/prefix"
jobs="${PLOVARIN_JOBS:-6}"
mkdir -p "$src" "$prefix" "$root/build"

# Debian's emscripten finds its node modules (acorn) only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# package  version  folder-prefix  (the Debian source package, pinned)
pins=(
  "zlib 1:1.2.13.dfsg-1 zlib"
  "libdeflate 1.14-1 libdeflate"
  "tinyxml2 9.0.0+dfsg-3.1 tinyxml2"
  "libsdl2 2.26.5+dfsg-1 libsdl2"
  "freetype 2.12.1+dfsg-5+deb12u4 freetype"
  "libsdl2-image 2.6.3+dfsg-1 libsdl2-image"
  "libsdl2-ttf 2.20.1+dfsg-2 libsdl2-ttf"
  "libsdl2-mixer 2.6.2+dfsg-2 libsdl2-mixer"
)

# Unpacks a pinned source package (once) and prints its folder.
fetch() {
  local package="$1" version="$2" folder="$3"
  local upstream="${version#*:}"
  upstream="${upstream%-*}"
  local dir="$src/$folder-$upstream"
  if [ ! -d "$dir" ]; then
    (cd "$src" && apt-get source -q --download-only "$package=$version" >&2 &&
      dpkg-source --no-check -x "$(ls ${package}_${upstream}*.dsc | head -1)" "$dir" >&2)
  fi
  echo "$dir"
}

# A package built with options of its own is stamped with them too, so a
# change of options builds it again.
declare -A options_of=(
  # The game makes no YUV textures: without them SDL's GLES2 renderer compiles
  # 6 shaders as it starts instead of 17, each a wait on the browser's GPU
  # process before the first frame.
  [libsdl2]="-DSDL_HAVE_YUV=0"
)
build_id() { echo "$1${options_of[$2]:+ ${options_of[$2]}}"; }

stamp_ok() { [ -f "$prefix/.built-$1" ] && [ "$(cat "$prefix/.built-$1")" = "$2" ]; }
stamp() { echo "$2" >"$prefix/.built-$1"; }

cmake_build() {
  local name="$1" dir="$2"
  shift 2
  local build="$root/build/$name"
  rm -rf "$build"
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$root/build-$name.log" 2>&1 ||
    { tail -30 "$root/build-$name.log"; return 1; }
  cmake --build "$build" -j"$jobs" >>"$root/build-$name.log" 2>&1 || { tail -30 "$root/build-$name.log"; return 1; }
  cmake --install "$build" >>"$root/build-$name.log" 2>&1 || { tail -30 "$root/build-$name.log"; return 1; }
}

for pin in "${pins[@]}"; do
  read -r package version folder <<<"$pin"
  stamp_ok "$package" "$(build_id "$version" "$package")" && continue
  echo "web deps: building $package $version"
  dir="$(fetch "$package" "$version" "$folder")"
  case "$package" in
  zlib)
    # Debian's source drops the Windows files its CMake list names; its own
    # configure script builds the static library alone.
    rm -rf "$root/build/zlib" && cp -r "$dir" "$root/build/zlib"
    (cd "$root/build/zlib" && CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix" &&
      emmake make -j"$jobs" libz.a && emmake make install) >"$root/build-zlib.log" 2>&1 ||
      { tail -30 "$root/build-zlib.log"; exit 1; } ;;
  libdeflate)
    # 1.14 has only a Makefile; the static library, its header and a
    # pkg-config file are all the game needs.
    rm -rf "$root/build/libdeflate" && cp -r "$dir" "$root/build/libdeflate"
    (cd "$root/build/libdeflate" && emmake make -j"$jobs" CC=emcc AR=emar libdeflate.a) \
      >"$root/build-libdeflate.log" 2>&1 || { tail -30 "$root/build-libdeflate.log"; exit 1; }
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
    cp "$root/build/libdeflate/libdeflate.a" "$prefix/lib/"
    cp "$root/build/libdeflate/libdeflate.h" "$prefix/include/"
    cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$prefix
Name: libdeflate
Description: fast DEFLATE, zlib and gzip
Version: 1.14
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include
PC
    ;;
  tinyxml2) cmake_build tinyxml2 "$dir" -Dtinyxml2_BUILD_TESTING=OFF ;;
  libsdl2)
    cmake_build sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
      -DCMAKE_C_FLAGS="${options_of[libsdl2]}" ;;
  freetype)
    cmake_build freetype "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON ;;
  libsdl2-image)
    cmake_build sdl2-image "$dir" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
      -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
      -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_DEPS_SHARED=OFF ;;
  libsdl2-ttf)
    cmake_build sdl2-ttf "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
  libsdl2-mixer)
    cmake_build sdl2-mixer "$dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
      -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF \
      -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
      -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF ;;
  esac
  stamp "$package" "$(build_id "$version" "$package")"
done
echo "web deps: ready in $prefix"
echo "$prefix" >&3
