#!/usr/bin/env bash
# Installs what is missing, builds the game (and its generated art and sound) and starts it. With no
# display the game says so in one line and plays a short headless demo instead. Extra arguments go
# to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/play
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON \
  -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF > /dev/null
cmake --build "$build" --parallel "$(nproc)"
exec "$build/src/snake-arena" "$@"
