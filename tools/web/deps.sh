#!/usr/bin/env bash
# Builds the libraries the game links for the browser -- SDL2, SDL2_image, SDL2_ttf with
# freetype and SDL2_mixer -- from Debian's own source packages, as static libraries through
# emscripten (Box2D is built with the game, from third_party/, as on the desktop). The
# result is kept outside the build tree, under a key of the source versions, the compiler
# and the flags, so a second run only finds it.
# Prints the folder the libraries are installed in (its lib/, include/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${SLINGHOOPS_WEB_JOBS:-$(nproc)}"
if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi

# Debian's source packages, in the order they build (each on the ones before).
sources=(zlib freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer)
cflags="-O2"

# apt-get source needs a deb-src line: the same archive, suites and components as the
# machine's own binary lines.
have_deb_src() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; }
if ! have_deb_src; then
  list=/etc/apt/sources.list.d/slinghoops-web-src.sources
  echo "Adding the source lines of the machine's own archive ($list)" >&2
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Deb822 stanzas: each one of type deb again as deb-src.
    awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ {sub(/Types:[^\n]*/,"Types: deb-src"); print}' "$f" >>"$tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line entries: every "deb" line as a "deb-src" one, as a deb822 stanza.
    grep -E '^deb[[:space:]]' "$f" | sed -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//' |
      while read -r uri suite comps; do
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$suite" "$comps"
      done >>"$tmp"
  done
  "${as_root[@]}" install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  "${as_root[@]}" apt-get update -q >&2
fi

# The key: every source package's version, the compiler's, the flags and the recipe (the
# lines of this script from the build steps on).
# The versions of a source package the archive lists, newest first.
versions_of() { apt-cache showsrc "$1" | awk '/^Version:/{print $2}' | sort -u -V -r; }
versions=""
for s in "${sources[@]}"; do
  v="$(versions_of "$s" | tr '\n' ',')"
  [ -n "$v" ] || { echo "no source package $s" >&2; exit 1; }
  versions+="$s=$v "
done
emver="$(emcc --version 2>/dev/null | head -1)"
recipe="$(sed -n '/^# -- recipe --$/,$p' "$0")"
key="$(printf '%s\n%s\n%s\n%s\n' "$versions" "$emver" "$cflags" "$recipe" | sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/slinghoops-web/$key"
prefix="$cache/prefix"
if [ -f "$cache/done" ]; then echo "$prefix"; exit 0; fi

echo "Building the browser's libraries ($versions) in $cache" >&2
start=$SECONDS
mkdir -p "$cache/src" "$cache/build" "$prefix"
cd "$cache/src"
# A run that stopped part way goes on from the last library it finished.
if [ ! -f unpacked ]; then
  rm -rf ./*
  # The newest version the archive still serves (a security mirror may list sources it
  # does not hold).
  for s in "${sources[@]}"; do
    for v in $(versions_of "$s"); do apt-get source -q "$s=$v" >&2 && continue 2; done
    echo "cannot fetch the source package $s" >&2
    exit 1
  done
  touch unpacked
fi

# -- recipe --
dir_of() { find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -1; }
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags")
build() {  # NAME SOURCE-DIR CMAKE-ARGS...
  local name="$1" src="$2"; shift 2
  [ -f "$cache/build/$name.ok" ] && return
  echo "  $name" >&2
  nice -n 10 emcmake cmake -S "$src" -B "$cache/build/$name" "${common[@]}" "$@" >"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log" >&2; exit 1; }
  nice -n 10 cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log" >&2; exit 1; }
  touch "$cache/build/$name.ok"
}

# zlib's own CMake wants files Debian's source leaves out: its library is a dozen C files.
if [ ! -f "$cache/build/zlib.ok" ]; then
  echo "  zlib" >&2
  zsrc="$(dir_of 'zlib-*')" zout="$cache/build/zlib"
  mkdir -p "$zout" "$prefix/include" "$prefix/lib"
  cp "$zsrc/zlib.h" "$prefix/include/"
  cp "$zsrc/zconf.h" "$prefix/include/" 2>/dev/null || cp "$zsrc/zconf.h.included" "$prefix/include/zconf.h"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    nice -n 10 emcc $cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$prefix/include" -c "$zsrc/$f.c" -o "$zout/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$zout"/*.o
  touch "$cache/build/zlib.ok"
fi
# freetype on the zlib above (its own copy would clash with it at the link).
build freetype "$(dir_of 'freetype-*')" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2 "$(dir_of 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
build sdl2_image "$(dir_of 'libsdl2-image-*')" "${sdl[@]}" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2_ttf "$(dir_of 'libsdl2-ttf-*')" "${sdl[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
build sdl2_mixer "$(dir_of 'libsdl2-mixer-*')" "${sdl[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF

rm -rf "$cache/src" "$cache/build"
echo "$versions" >"$cache/done"
echo "Built in $((SECONDS - start)) s" >&2
echo "$prefix"
