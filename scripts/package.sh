#!/usr/bin/env bash
# Installs what is missing, builds the game with Debian's build flags and packs it as two Debian
# packages in build/package/ (snake-arena and the snake-arena-data it depends on), then installs
# them with apt-get (through sudo when not root). With --build-only it stops after the packages are
# built; --build-dir DIR builds in DIR instead. `apt-get remove snake-arena snake-arena-data` takes
# them away again.
set -euo pipefail
cd "$(dirname "$0")/.."

install=1
build=build/package
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) install=0 ;;
    --build-dir) [ $# -ge 2 ] || { echo "package.sh: --build-dir needs a folder" >&2; exit 2; }; build=$2; shift ;;
    *) echo "usage: bash scripts/package.sh [--build-only] [--build-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh
mkdir -p "$build"
build=$(realpath "$build")
# Debian's hardening (PIE, RELRO, bindnow, fortify, stack protector) and its map of this folder
# to "." in debug data; the build folder is mapped too, wherever it is. The packages' dates come
# from the newest changelog entry unless SOURCE_DATE_EPOCH is set, so one commit always packs alike.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS -ffile-prefix-map=$build=build"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON \
  -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" > /dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/snake-arena*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" > "$build/cpack.log" || { cat "$build/cpack.log" >&2; exit 1; }
debs=("$build"/snake-arena*.deb)
printf 'Built %s\n' "${debs[@]}"

if [ "$install" -eq 1 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${debs[@]}"
  echo "Installed: start Snake Arena from the desktop's menu, or run snake-arena (man snake-arena for the options)."
fi
