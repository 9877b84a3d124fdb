#!/usr/bin/env bash
# Installs what is missing, builds the game and packs it as a Debian package in build/package/, then
# installs that package with apt-get (through sudo when not root). With --build-only it stops after
# the package is built. `apt-get remove snake-arena` takes it away again.
set -euo pipefail
cd "$(dirname "$0")/.."

install=1
case "${1:-}" in
  "") ;;
  --build-only) install=0 ;;
  *) echo "usage: bash scripts/package.sh [--build-only]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON \
  -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF > /dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/snake-arena_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" > "$build/cpack.log" || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(realpath "$build"/snake-arena_*.deb)
echo "Built $deb"

if [ "$install" -eq 1 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb"
  echo "Installed: start Snake Arena from the desktop's menu, or run snake-arena (man snake-arena for the options)."
fi
