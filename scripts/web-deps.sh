#!/usr/bin/env bash
# Builds the browser build's libraries into PREFIX with Emscripten, from Debian's source packages.
#   bash scripts/web-deps.sh PREFIX JOBS SOURCE=VERSION...
# scripts/web.sh calls it once per set of versions. The machine's own apt sources stay untouched:
# the deb-src entries live in a private apt configuration under PREFIX.
set -euo pipefail
prefix=$(realpath "$1")
jobs=$2
shift 2

work=$prefix/src
mkdir -p "$work" "$prefix/apt/lists/partial" "$prefix/apt/cache/archives/partial" "$prefix/apt/parts"
# The machine's Debian entries, as source entries.
found=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  grep -q '^URIs:.*debian' "$f" || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$prefix/apt/parts/$(basename "$f")"
  found=1
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"$prefix/apt/parts/sources.list"
  [ -s "$prefix/apt/parts/sources.list" ] && found=1
fi
[ "$found" -eq 1 ] || { echo "no Debian entry in the apt sources to take source packages from" >&2; exit 1; }
cat >"$prefix/apt/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$prefix/apt/parts";
Dir::State::Lists "$prefix/apt/lists";
Dir::Cache "$prefix/apt/cache";
EOF
export APT_CONFIG=$prefix/apt/apt.conf
apt-get update -qq
cd "$work"
for v in "$@"; do
  # Unpacked as they are, without Debian's patches: those are for the desktop packaging.
  apt-get source -qq --download-only "$v"
done
for orig in *.orig.tar.*; do
  case "$orig" in *orig-*) continue ;; esac
  tar xf "$orig"
done
dir_of() { find "$work" -maxdepth 1 -mindepth 1 -type d -iname "$1" | head -n 1; }

flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
       -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -G Ninja)
build() {
  local src=$1
  shift
  emcmake cmake -S "$src" -B "$src/web-build" "${flags[@]}" "$@"
  cmake --build "$src/web-build" --parallel "$jobs"
  cmake --install "$src/web-build"
}

# Threads stay off: the page runs without cross-origin isolation.
build "$(dir_of 'sdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build "$(dir_of 'freetype-2*')" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build "$(dir_of 'sdl2_image-2*')" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build "$(dir_of 'sdl2_ttf-2*')" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
build "$(dir_of 'sdl2_mixer-2*')" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

# SQLite's amalgamation is made by its own Tcl tool on the host, then compiled as one file.
sqlite=$(dir_of 'sqlite3-3*')
(cd "$sqlite" && mkdir -p host && cd host && ../configure --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
mkdir -p "$prefix/include" "$prefix/lib"
emcc -O2 -c "$sqlite/host/sqlite3.c" -o "$sqlite/host/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
emar rcs "$prefix/lib/libsqlite3.a" "$sqlite/host/sqlite3.o"
cp "$sqlite/host/sqlite3.h" "$prefix/include/"

# The header-only libraries come straight from the desktop's -dev packages.
for h in glm nlohmann CLI; do
  rm -rf "${prefix:?}/include/$h"
  cp -r "/usr/include/$h" "$prefix/include/$h"
done
rm -rf "$work" "$prefix/apt"
